// The marked words on the offscreen view: a search find highlighted over
// the page image until the page changes; a drag selects words (highlighted,
// no page turned, no link followed) and Ctrl+C or the context menu's Copy
// puts them on the clipboard in Unicode; a click, even one that wobbles a
// little, is still a tap that turns the page or follows a link; the mark's
// colour keeps the ink readable in every colour scheme.

#include "app/commands/colour_schemes.hpp"
#include "app/shell/main_window.hpp"
#include "app/window/page_selection.hpp"
#include "app/window/reader_view.hpp"
#include "base/text_helpers.hpp"
#include "harness/reader_harness.hpp"
#include "layout/page_text.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <initializer_list>
#include <string>

using namespace palmleaf;
using namespace palmleaf::app;
using palmleaf::qttest::firstOneLineLink;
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

void sendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// A press at the first point, moves in a few steps through the others, a
// release at the last.
void drag(QWidget& widget, std::initializer_list<QPoint> points) {
    QPoint at = *points.begin();
    sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    for (QPoint next : points) {
        const QPoint from = at;
        for (int k = 1; k <= 4; ++k) {
            at = from + (next - from) * k / 4;
            sendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        }
    }
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// The view as it shows on screen, and whether it shows the page image
// unchanged at a point.
bool showsPageAt(ReaderView& view, QPoint at) {
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown.pixel(at) == view.pageImage().pixel(at);
}

// Opens the view's context menu and chooses Copy when it is enabled;
// whether it was.
bool contextMenuCopy(ReaderView& view) {
    bool enabled = false;
    bool shown = false;
    QTimer::singleShot(50, [&] {
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu) {
            return;
        }
        shown = true;
        for (QAction* action : menu->actions()) {
            if (action->text().startsWith(QStringLiteral("&Copy"))) {
                enabled = action->isEnabled();
                if (enabled) {
                    action->trigger();
                }
            }
        }
        menu->close();
    });
    const QPoint at(10, 10);
    QContextMenuEvent context(QContextMenuEvent::Mouse, at, view.mapToGlobal(at));
    QApplication::sendEvent(&view, &context);
    if (!shown) {
        QTest::qFail("no context menu", __FILE__, __LINE__);
    }
    return enabled;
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
        QTest::keyClick(&reader.window(), Qt::Key_F3);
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
        QTest::keyClick(&reader.window(), Qt::Key_PageDown);
        QCOMPARE(state.markKind, MarkKind::None);
        QVERIFY(showsPageAt(view, where));
    }

    void aDragSelectsWordsAndCopiesThemAsUnicode() {
        QTemporaryDir folder;
        Reader reader;
        // Windows-1252 (declared: its few 8-bit bytes are too little for
        // detection to go by), with an entity and a typographic byte the
        // reader keeps under Refined; the first words of a page turned to.
        reader.start(writeBook(
            folder, QStringLiteral("cafe.pdb"),
            "<html><head><title>t</title><meta http-equiv=\"Content-Type\" "
            "content=\"text/html; charset=windows-1252\"></head><body><p>Un caf&eacute; cr\xE8me, "
            "s'il vous pla\xEEt.</p><p>Merci beaucoup.</p>" +
                equalWords(2000) + "</body></html>"));
        reader.activate();
        ReaderState& state = reader.state();
        ReaderView& view = reader.view();
        const DrawnWord* from = drawnWord(state, "caf\xE9");
        const DrawnWord* to = drawnWord(state, "beaucoup.");
        QVERIFY(from && to);
        const BookPosition page = state.pageStart;
        // Released on the right half, right of the line "Merci beaucoup.":
        // a tap there would turn the page; the nearest word ends the drag.
        const QPoint end(view.width() * 3 / 4, centre(*to).y());
        QVERIFY(end.x() > to->box.right);
        QSignalSpy selected(&view, &ReaderView::wordsSelected);
        drag(view, {centre(*from), end});
        QCOMPARE(state.pageStart, page);
        QCOMPARE(state.markKind, MarkKind::Selected);
        QVERIFY(!showsPageAt(view, centre(*from)));
        QVERIFY(!showsPageAt(view, centre(*to)));
        const QString expected =
            QStringLiteral("caf\u00e9 cr\u00e8me, s'il vous pla\u00eet.\nMerci beaucoup.");
        QCOMPARE(markedPlainText(state), expected);
        // The drag's words are the primary selection too, where the
        // platform has one (the offscreen one has none), for a middle click.
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected[0][0].toString(), expected);
        if (QApplication::clipboard()->supportsSelection()) {
            QCOMPARE(QApplication::clipboard()->text(QClipboard::Selection), expected);
        }
        QVERIFY(!setPrimarySelection(QString()));

        QApplication::clipboard()->clear();
        QTest::keyClick(&reader.window(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), expected);

        // The context menu's Copy does the same.
        QApplication::clipboard()->clear();
        QCOMPARE(contextMenuCopy(view), true);
        QCOMPARE(QApplication::clipboard()->text(), expected);

        // A page change clears the selection, and Copy is dimmed then.
        QTest::keyClick(&reader.window(), Qt::Key_PageDown);
        QCOMPARE(state.markKind, MarkKind::None);
        QVERIFY(showsPageAt(view, centre(*state.drawnWords.begin())));
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        QCOMPARE(contextMenuCopy(view), false);
        QTest::keyClick(&reader.window(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
    }

    void aUtf8BookIsCopiedAsItsCharacters() {
        QTemporaryDir folder;
        Reader reader;
        reader.start(
            writeBook(folder, QStringLiteral("utf8.pdb"),
                      "<html><head><title>t</title></head><body><p>\xD0\x9C\xD0\xB8\xD1\x80 "
                      "caf\xC3\xA9 &eacute;t&eacute; \xE4\xB8\xAD</p></body></html>"));
        reader.activate();
        ReaderState& state = reader.state();
        const DrawnWord* from = drawnWord(state, "\xD0\x9C\xD0\xB8\xD1\x80");
        const DrawnWord* to = drawnWord(state, "\xC3\xA9t\xC3\xA9");
        QVERIFY(from && to);
        drag(reader.view(), {centre(*from), centre(*to)});
        QCOMPARE(markedPlainText(state),
                 QStringLiteral("\u041c\u0438\u0440 caf\u00e9 \u00e9t\u00e9"));
    }

    void aClickIsStillATap() {
        QTemporaryDir folder;
        Reader reader;
        reader.start(writeBook(folder, QStringLiteral("words.pdb"), equalWords(2000)));
        reader.activate();
        ReaderState& state = reader.state();
        ReaderView& view = reader.view();
        // A press and release that wobbles less than the drag distance, on
        // the right half: the page turns and nothing is selected.
        const BookPosition first = state.pageStart;
        const QPoint at(view.width() * 3 / 4, view.height() / 2);
        const int wobble = std::max(1, QApplication::startDragDistance() / 2);
        QSignalSpy selected(&view, &ReaderView::wordsSelected);
        drag(view, {at, at + QPoint(wobble, 0)});
        QVERIFY(state.pageStart != first);
        QCOMPARE(state.markKind, MarkKind::None);
        QCOMPARE(selected.size(), 0); // a tap selects nothing
        // A drag over the same place selects and turns nothing.
        const BookPosition second = state.pageStart;
        drag(view, {at, at + QPoint(0, 3 * QApplication::startDragDistance())});
        QCOMPARE(state.pageStart, second);
        QCOMPARE(state.markKind, MarkKind::Selected);
        // A plain click on the left half turns back and clears the selection.
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(view.width() / 4, view.height() / 2));
        QCOMPARE(state.pageStart, first);
        QCOMPARE(state.markKind, MarkKind::None);
    }

    void aClickOnALinkFollowsItAndADragOverItDoesNot() {
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start(reader.copy(QStringLiteral(PALMLEAF_BUILT_HELP_BOOK)));
        ReaderState& state = reader.state();
        ReaderView& view = reader.view();
        QVERIFY(state.bookOpen);
        const TapArea* link = firstOneLineLink(state);
        QVERIFY2(link, "the first page of the help book shows a link");
        const QPoint on((link->left + link->right) / 2, link->top + link->firstHeight / 2);
        const BookPosition page = state.pageStart;
        // Away and back to the link: released on it, but a drag.
        drag(view, {on, on + QPoint(0, 3 * QApplication::startDragDistance()), on});
        QCOMPARE(state.pageStart, page);
        QCOMPARE(state.markKind, MarkKind::Selected);
        drag(view, {on, on + QPoint(1, 0)});
        QVERIFY(state.pageStart != page);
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
