// MOBI books in the shell: the converter's picture book on QtSurface, whose
// JPEG, GIF and PNG pictures (stored by the converter as JPEG records) are
// drawn in colour, scaled into the boxes the engine measured (a record no
// reader decodes is drawn as its box); and File > Book details.

#include "app/commands/menu_panes.hpp"
#include "app/commands/resources.hpp"
#include "app/dialogs/dialog_rules.hpp"
#include "book_open.hpp"
#include "harness/reader_harness.hpp"
#include "layout/page_composition.hpp"
#include "qt/qt_surface.hpp"
#include "reader_state.hpp"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace palmleaf;

class MobiShell : public QObject {
    Q_OBJECT

  private slots:
    void pictureBookShowsItsPicturesInColour();
    void undecodablePictureIsItsBox();
    void bookDetailsShowTheHeadersMetadata();
    void refusedBookSaysWhyAndThePreviousStaysOpen();
    void damagedMobiBookSaysWhatIsDamaged_data();
    void damagedMobiBookSaysWhatIsDamaged();
};

namespace {

// The page's pixels that are neither grey nor white nor black.
int colouredPixels(const QImage& image, QRect area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - c.green()) > 40 || std::abs(c.green() - c.blue()) > 40) {
                ++count;
            }
        }
    }
    return count;
}

} // namespace

void MobiShell::pictureBookShowsItsPicturesInColour() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pictures_kf7.mobi"));
    QVERIFY(QFile::copy(QStringLiteral(PALMLEAF_TEST_DATA "/mobi/pictures_kf7.mobi"), path));
    auto state = makeReaderState();
    QVERIFY(openBook(*state, path.toStdString()));
    QImage page(480, 640, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QtSurface surface(page);
        composePage(*state, surface);
        surface.end();
    }
    // Page 1 holds the gradient (320 x 200) and the small picture (120 x
    // 80), the page break then ends it.
    const QRect text(0, 0, 480, 640);
    QVERIFY(colouredPixels(page, text) > 320 * 200 / 2);
    // The gradient runs from dark blue at the top to yellow at the bottom.
    int topBlue = 0;
    int bottomYellow = 0;
    for (int y = 0; y < 640; ++y) {
        for (int x = 20; x < 340; x += 8) {
            const QColor c = page.pixelColor(x, y);
            topBlue += c.blue() > 100 && c.red() < 60 && c.green() < 60;
            bottomYellow += c.red() > 180 && c.green() > 150 && c.blue() < 80;
        }
    }
    QVERIFY(topBlue > 100);
    QVERIFY(bottomYellow > 100);
    state->bookOpen = false; // no state file is left in the folder
}

void MobiShell::undecodablePictureIsItsBox() {
    QImage page(200, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QtSurface surface(page);
    const std::vector<uint8_t> noPicture = {'G', 'I', 'F', '8', '9', 'a', 10, 0, 10, 0, 0, 0, 0};
    QVERIFY(!surface.drawEncodedPicture(Rect{10, 10, 60, 40}, noPicture, 1));
    QFile file(QStringLiteral(PALMLEAF_TEST_DATA "/mobi/pic3.png"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(png.constData()),
                                         static_cast<std::size_t>(png.size()));
    QVERIFY(surface.drawEncodedPicture(Rect{100, 10, 132, 42}, bytes, 2));
    // Drawn again from the kept picture, under the same key.
    QVERIFY(surface.drawEncodedPicture(Rect{100, 50, 132, 82}, bytes, 2));
    surface.end();
    QVERIFY(page.pixelColor(116, 26) != QColor(Qt::white) ||
            page.pixelColor(110, 20) != QColor(Qt::white));
}

void MobiShell::bookDetailsShowTheHeadersMetadata() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zlib_how_hybrid.mobi"));
    QVERIFY(QFile::copy(QStringLiteral(PALMLEAF_TEST_DATA "/mobi/zlib_how_hybrid.mobi"), path));
    auto state = makeReaderState();
    QVERIFY(openBook(*state, path.toStdString()));
    const std::vector<app::BookDetail> details = app::bookDetails(*state);
    QCOMPARE(details.size(), std::size_t{9}); // then size, records, encoding, compression
    QCOMPARE(details[0].label, std::string("Title"));
    QCOMPARE(details[0].value, std::string("How zlib is used"));
    QCOMPARE(details[1].value, std::string("Mark Adler"));
    QCOMPARE(details[2].value, std::string(""));
    QCOMPARE(details[3].value, std::string("en"));
    // Book details is offered for a MOBI book, which has no metadata tag.
    const std::vector<app::MenuItem> items =
        app::menuItemsOf(*state, app::paneFile, app::ShellFacts{});
    const app::MenuItem* detailsItem = app::findMenuItem(items, app::command::metadata);
    QVERIFY(detailsItem != nullptr);
    QVERIFY((detailsItem->flags & app::menuDimmed) == 0);
    state->bookOpen = false;
}

void MobiShell::refusedBookSaysWhyAndThePreviousStaysOpen() {
    qttest::Reader reader;
    reader.start(reader.copy(qttest::testDataPath("mobi/optipng_guide_kf7.mobi")));
    QCOMPARE(reader.state().title.view(), std::string_view("A guide to PNG optimization"));
    const QString opened = reader.bookPath();
    reader.open(qttest::testDataPath("mobi/python_policy_kf8.azw3"));
    QVERIFY(reader.message().contains(QStringLiteral("the newer Kindle format")));
    QVERIFY(reader.message().startsWith(
        QStringLiteral("Cannot open the book python_policy_kf8.azw3: it is in the newer")));
    QCOMPARE(reader.bookPath(), opened);
    QVERIFY(reader.state().bookOpen);
    reader.exit();
}

// A .mobi that is damaged is named as one, with the part that is, not as a
// file of another kind.
void MobiShell::damagedMobiBookSaysWhatIsDamaged_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // At byte 76 the record count; at -1 the MOBI ident, 16 bytes into
    // record 0, found from the record list.
    QTest::newRow("record list") << 76 << QByteArray("\xff\xff", 2)
                                 << QStringLiteral(
                                        "it is damaged: its record list is unusable (the "
                                        "list runs past the end of the file)");
    QTest::newRow("MOBI header") << -1 << QByteArray("XXXX")
                                 << QStringLiteral("it is damaged: its description record is "
                                                   "unusable (record 0 holds no MOBI header)");
}

void MobiShell::damagedMobiBookSaysWhatIsDamaged() {
    QFETCH(int, at);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFile source(qttest::testDataPath("mobi/optipng_guide_kf7.mobi"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray book = source.readAll();
    if (at < 0) { // the MOBI ident after record 0's PalmDOC header
        const auto byte = [&book](int i) { return static_cast<uint8_t>(book[i]); };
        at = (byte(78) << 24 | byte(79) << 16 | byte(80) << 8 | byte(81)) + 16;
        QCOMPARE(book.mid(at, 4), QByteArray("MOBI"));
    }
    book.replace(at, bytes.size(), bytes);
    QTemporaryDir folder;
    QFile damaged(folder.filePath(QStringLiteral("damaged.mobi")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(book);
    damaged.close();
    qttest::Reader reader;
    reader.start();
    reader.open(damaged.fileName());
    QVERIFY(!reader.state().bookOpen);
    QCOMPARE(reader.message(), QStringLiteral("Cannot open the book damaged.mobi: ") + reason);
    reader.exit();
}

QTEST_MAIN(MobiShell)
#include "mobi_shell_test.moc"
