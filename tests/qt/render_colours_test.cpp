// palmleaf-cli render --colours: the page in each of the reader's schemes.
// A book's own colours that stand too little against the page are drawn
// readable in Refined, in their own hue, and as they are in Classic.

#include "support/book_builder.hpp"
#include "support/run_command.hpp"
#include "surface/colour.hpp"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <string>

using namespace palmleaf;

namespace {

// A navy heading, as python_policy_kf7.mobi has them, and near-white text.
constexpr uint32_t navy = 0x800000;      // #000080
constexpr uint32_t nearWhite = 0xccf3e2; // #e2f3cc

// The packed colours of every pixel of the page rendered.
QSet<uint32_t> pageColours(const std::string& book, const char* scheme, const char* typesetting,
                           const QString& png) {
    const test::CommandResult result =
        test::runCli({"render", book, "-o", png.toStdString(), "--from-start", "--font-size", "22",
                      "--colours", scheme, "--typesetting", typesetting});
    if (result.exitCode != 0) {
        qWarning("palmleaf-cli render: %s", result.err.c_str());
        return {};
    }
    const QImage image(png);
    QSet<uint32_t> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            colours.insert(static_cast<uint32_t>(qRed(rgb)) |
                           static_cast<uint32_t>(qGreen(rgb)) << 8 |
                           static_cast<uint32_t>(qBlue(rgb)) << 16);
        }
    }
    return colours;
}

} // namespace

class RenderColoursTest : public QObject {
    Q_OBJECT

  private slots:
    void theBooksColoursAreReadableInEverySchemeInRefined_data() {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<uint32_t>("background");
        for (const PageColours& scheme : pageColourSchemes) {
            const QString name =
                QString::fromLatin1(scheme.name.data(), static_cast<qsizetype>(scheme.name.size()));
            QTest::newRow(qPrintable(name)) << name << scheme.background;
        }
    }

    void theBooksColoursAreReadableInEverySchemeInRefined() {
        QFETCH(QString, scheme);
        QFETCH(uint32_t, background);
        test::BookBuilder builder;
        // Bold outside the colour: a style tag inside a FONT ends its colour.
        builder.text("<html><body><p><b><font size=\"6\" color=\"#000080\">1. Copyright"
                     "</font></b></p><p><b><font size=\"6\" color=\"#e2f3cc\">Pale words on "
                     "the page</font></b></p></body></html>");
        const test::TempBook book(builder, ".prc");
        QTemporaryDir folder;
        const QString png = folder.filePath(QStringLiteral("page.png"));
        const QByteArray name = scheme.toLatin1();

        const QSet<uint32_t> classic = pageColours(book.path(), name, "classic", png);
        QVERIFY(classic.contains(background));
        QVERIFY(classic.contains(navy));
        QVERIFY(classic.contains(nearWhite));

        const QSet<uint32_t> refined = pageColours(book.path(), name, "refined", png);
        QVERIFY(refined.contains(background));
        for (const uint32_t colour : {navy, nearWhite}) {
            const uint32_t readable = readableColourOn(colour, background);
            QVERIFY(contrastRatio(readable, background) >= readableContrast);
            QVERIFY(refined.contains(readable));
            if (readable != colour) {
                QVERIFY(!refined.contains(colour));
            }
        }
    }
};

QTEST_MAIN(RenderColoursTest)
#include "render_colours_test.moc"
