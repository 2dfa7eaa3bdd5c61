// The marked words on the offscreen view: a search find highlighted over
// the page image until the page changes; the mark's colour keeps the ink
// readable in every colour scheme.

#include "app/commands/colour_schemes.hpp"
#include "app/window/page_selection.hpp"
#include "app/window/reader_app_ui.hpp"
#include "app/window/reader_view.hpp"
#include "base/text_helpers.hpp"
#include "harness/reader_harness.hpp"
#include "layout/page_text.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <string>

using namespace palmleaf;
using namespace palmleaf::app;
using palmleaf::qttest::Reader;

namespace {

// "w1000 w1001 ...", enough for several pages.
std::string equalWords(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "w" + std::to_string(1000 + i) + " ";
    }
    return text;
}

QString writeBook(const QTemporaryDir& folder, const QString& name, const std::string& text) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    const std::vector<uint8_t> bytes = test::BookBuilder().text(text).build();
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

// The listed word of the page whose text (as the engine reads it) is text.
const DrawnWord* drawnWord(ReaderState& state, const std::string& text) {
    for (const DrawnWord& word : state.drawnWords) {
        FixedText<pageTextLimit> read;
        textOfRange(state, word.start, word.end, read);
        if (read.view() == text) {
            return &word;
        }
    }
    return nullptr;
}

QPoint centre(const DrawnWord& word) {
    return {(word.box.left + word.box.right) / 2, (word.box.top + word.box.bottom) / 2};
}

// The view as it shows on screen, and whether it shows the page image
// unchanged at a point.
bool showsPageAt(ReaderView& view, QPoint at) {
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown.pixel(at) == view.pageImage().pixel(at);
}

double luminance(uint32_t rgb) {
    auto channel = [](uint32_t v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb & 0xff) + 0.7152 * channel((rgb >> 8) & 0xff) +
           0.0722 * channel((rgb >> 16) & 0xff);
}

uint32_t blend(MarkColour mark, uint32_t under) {
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const uint32_t a = (mark.rgb >> shift) & 0xff;
        const uint32_t b = (under >> shift) & 0xff;
        out |= static_cast<uint32_t>((a * mark.alpha + b * (255 - mark.alpha)) / 255) << shift;
    }
    return out;
}

double contrast(uint32_t a, uint32_t b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class PageSelectionTest : public QObject {
    Q_OBJECT

  private slots:
    void aSearchFindIsHighlightedUntilThePageChanges() {
        QTemporaryDir folder;
        Reader reader;
        reader.start(writeBook(folder, QStringLiteral("words.pdb"), equalWords(2000)));
        reader.activate();
        ReaderState& state = reader.state();
        ReaderView& view = reader.view();
        state.searchText.assign("w1900 w1901");
        QTest::keyClick(&reader.appUi(), Qt::Key_F3);
        QCOMPARE(state.markKind, MarkKind::Found);
        MarkRectangles rects;
        markRectangles(state, rects);
        QVERIFY2(!rects.empty(), "the find is on the page it leads to");
        const DrawnWord* first = drawnWord(state, "w1900");
        const DrawnWord* second = drawnWord(state, "w1901");
        QVERIFY(first && second);
        QVERIFY(!showsPageAt(view, centre(*first)));
        QVERIFY(!showsPageAt(view, centre(*second)));
        const DrawnWord* other = drawnWord(state, "w1902");
        QVERIFY(other);
        QVERIFY(showsPageAt(view, centre(*other)));
        // Shown again without a page change, it stays; a turn clears it.
        view.redrawNow();
        QVERIFY(!showsPageAt(view, centre(*first)));
        const QPoint where = centre(*first);
        QTest::keyClick(&reader.appUi(), Qt::Key_PageDown);
        QCOMPARE(state.markKind, MarkKind::None);
        QVERIFY(showsPageAt(view, where));
    }

    void theMarkColourKeepsTheInkReadableInEveryScheme() {
        for (const ColourScheme& scheme : colourSchemes) {
            for (bool selection : {false, true}) {
                const MarkColour mark = markColourOn(scheme.background, selection);
                const uint32_t marked = blend(mark, scheme.background);
                const QString what = QStringLiteral("%1 %2").arg(
                    QString::fromLatin1(scheme.menuText.data(),
                                        static_cast<qsizetype>(scheme.menuText.size())),
                    selection ? QStringLiteral("selection") : QStringLiteral("find"));
                QVERIFY2(contrast(scheme.text, marked) >= 4.5, qPrintable(what));
                // The mark shows against the page around it.
                int apart = 0;
                for (int shift : {0, 8, 16}) {
                    apart += std::abs(static_cast<int>((marked >> shift) & 0xff) -
                                      static_cast<int>((scheme.background >> shift) & 0xff));
                }
                QVERIFY2(apart >= 60, qPrintable(what));
            }
        }
    }
};

QTEST_MAIN(PageSelectionTest)
#include "page_selection_test.moc"
