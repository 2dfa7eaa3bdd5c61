// The desktop reader driven as a user drives it, on the offscreen
// platform: start-up with and without a book, taps, keys, the fallback
// after a failed open, the reading state written at exit and read at the
// next start, the help book and its guide, the window size kept.

#include "app/commands/resources.hpp"
#include "app/core/reader_document.hpp"
#include "app/desktop/typesetting_menu.hpp"
#include "app/reader_framework.hpp"
#include "app/shell/help_book.hpp"
#include "app/shell/help_window.hpp"
#include "app/shell/main_window.hpp"
#include "app/window/reader_view.hpp"
#include "app/window/title_label.hpp"
#include "app/window/view_input.hpp"
#include "base/text_helpers.hpp"
#include "harness/reader_harness.hpp"
#include "layout/paging.hpp"
#include "layout/word_start.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/fake_surface.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWheelEvent>
#include <memory>

using namespace palmleaf;
using namespace palmleaf::app;
using palmleaf::qttest::firstOneLineLink;
using palmleaf::qttest::Reader;
using palmleaf::qttest::testDataPath;

namespace {

// The page number the label shows, exact ("Pg. 12 of 340") or estimated
// ("Pg. ~12"), with the percentage on its second line; -1 for anything else.
int pageInLabel(const QString& label) {
    // Anchored at both ends, so a label without the second line gives no match. "Pg. ~12\n3%" and
    // "Pg. 12 of 340\n3%" both give 12, while "No book" gives -1, which equals no real page
    // number.
    static const QRegularExpression form(QStringLiteral("^Pg\\. ~?(\\d+)( of \\d+)?\n\\d+%$"));
    const QRegularExpressionMatch match = form.match(label);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Wants strong blue together with weak red and green: the white of the page also has blue 255 and
// fails on the other two. The margins let slightly blended shades pass.
bool isBlue(QRgb pixel) {
    return qBlue(pixel) > 200 && qRed(pixel) < 80 && qGreen(pixel) < 80;
}

} // namespace

// Qt Test runs each private slot as a test of its own, apart from initTestCase() and init(). The
// tests that use a Reader declare the temporary folder before it, so that the reader is destroyed
// first and the folder is removed after it.
class ReaderShellTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before the first test and points QStandardPaths at test locations, away from the
    // user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before each test, so that a setting written by one, such as the typesetting choice in
    // the bottom-band test, does not reach the next.
    void init() { QSettings().clear(); }

    void startsWithoutABookOnTheStartupScreen() {
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start();
        QVERIFY(!reader.state().bookOpen);
        QCOMPARE(reader.pageLabel(), QStringLiteral("No book"));
        QCOMPARE(reader.titleLabel(), QStringLiteral("palmleaf"));
        // The start-up title is drawn in blue somewhere on a white page.
        const QImage& page = reader.view().pageImage();
        // Equal sizes mean that image pixels and view coordinates agree, which the pixel checks
        // here and the tap positions in other tests build on.
        QCOMPARE(page.size(), reader.view().size());
        bool blue = false;
        // Stops at the first blue pixel. The exact place of the title depends on fonts, so no
        // position is expected.
        for (int y = 0; y < page.height() && !blue; ++y) {
            for (int x = 0; x < page.width() && !blue; ++x) {
                blue = isBlue(page.pixel(x, y));
            }
        }
        QVERIFY(blue);
        QCOMPARE(page.pixel(0, 0), qRgb(255, 255, 255));
        // Its words name every kind of file the reader opens.
        test::FakeSurface surface(Size{800, 600});
        // The page image holds only pixels, so the same screen is drawn again on a surface that
        // records the text given to it.
        drawStartupScreen(reader.state(), surface);
        QString drawn;
        for (const test::FakeSurface::DrawnText& text : surface.texts()) {
            drawn += QString::fromStdString(text.text) + QLatin1Char('\n');
        }
        // A set, because the text may name an extension more than once and in any order.
        QSet<QString> named;
        // The optional 3 is taken when present, so ".azw3" gives "azw3" and not "azw". The word
        // boundary keeps a longer word that merely begins with one of these from counting.
        static const QRegularExpression extension(QStringLiteral("\\.(prc|pdb|mobi|azw3?)\\b"));
        for (const QRegularExpressionMatch& match : extension.globalMatch(drawn)) {
            named << match.captured(1);
        }
        QCOMPARE(named, (QSet<QString>{"prc", "pdb", "mobi", "azw", "azw3"}));
        // Keys and taps with no book change nothing.
        reader.key(Qt::Key_PageDown);
        reader.tap(700, 100);
        QVERIFY(!reader.state().bookOpen);
        reader.exit();
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 0); // no state file
    }

    void opensTheBookNamedOnTheCommandLine() {
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start(reader.copy(testDataPath("plain/gpl3_t2p.pdb")));
        QVERIFY(reader.state().bookOpen);
        // The size with settings cleared and no saved reading state. The test of the saved state
        // starts from the same 14 and expects 16 after one step up.
        QCOMPARE(reader.state().fontSize, 14);
        QCOMPARE(pageInLabel(reader.pageLabel()), 1);
        QCOMPARE(reader.titleLabel(), QStringLiteral("GNU General Public License 3"));
        QVERIFY(reader.window().windowTitle().startsWith(
            QStringLiteral("GNU General Public License 3")));
        QCOMPARE(reader.state().pageWidth, reader.view().width());
        // The progress bar: blue from the left edge, as far as the page end.
        const QImage& page = reader.view().pageImage();
        // The bar is looked for in the lowest pixel row. On page one it must be blue at x = 0 and
        // not yet at the right edge, and five rows higher the left edge must be clear of it.
        const int bottom = page.height() - 1;
        QVERIFY(isBlue(page.pixel(0, bottom)));
        QVERIFY(!isBlue(page.pixel(page.width() - 1, bottom)));
        QVERIFY(!isBlue(page.pixel(0, bottom - 5)));
    }

    void tapsOnTheHalvesTurnPagesAndTheMiddleDoesNothing() {
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start(reader.copy(testDataPath("plain/gpl3_t2p.pdb")));
        // A reference, so the checks below read the values as they stand after each tap.
        ReaderState& state = reader.state();
        const BookPosition first = state.pageStart;
        // The next page must begin exactly where this one ends: no text skipped and none shown
        // twice.
        const BookPosition firstEnd = state.pageEnd;
        // The one column that belongs to neither half. With a width of 800 it is 400: a tap at 401
        // goes forward, one at 399 goes back and one at 400 does nothing.
        const int middle = state.pageWidth / 2;
        reader.tap(middle, 100);
        QCOMPARE(state.pageStart, first);
        reader.tap(middle + 1, 100);
        QCOMPARE(state.pageStart, firstEnd);
        QCOMPARE(state.pageNumber, 2);
        QCOMPARE(pageInLabel(reader.pageLabel()), 2);
        // The middle is tried again on page two, because on page one a wrong turn backward would
        // have nowhere to go and would not show.
        reader.tap(middle, 100);
        QCOMPARE(state.pageStart, firstEnd);
        reader.tap(middle - 1, 100);
        QCOMPARE(state.pageStart, first);
        QCOMPARE(state.pageNumber, 1);
        // Pen down alone does nothing.
        QTest::mousePress(&reader.view(), Qt::LeftButton, {}, QPoint(middle + 50, 100));
        QCOMPARE(state.pageStart, first);
        QTest::mouseRelease(&reader.view(), Qt::LeftButton, {}, QPoint(middle + 50, 100));
        QCOMPARE(state.pageStart, firstEnd);
    }

    void theBottomBandJumpsThroughTheBook() {
        // The design's band, by the records' full size (Refined's follows
        // the text's length: background_pagination_test).
        QSettings().setValue(typesettingKey, QStringLiteral("classic"));
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start(reader.copy(testDataPath("plain/gpl3_t2p.pdb")));
        ReaderState& state = reader.state();
        const int width = state.pageWidth;
        // The top row of the band. The last tap of this test, one row higher, turns a page instead
        // of jumping.
        const int band = state.pageBottom - 10;
        reader.tap(width - 2, band);
        // Near the right end lies past the short last record's text: the
        // page starts at the start of that record, or of the word that
        // holds it.
        QCOMPARE(state.pageStart,
                 wordStartAtOrBefore(state, BookPosition{state.textRecordCount - 1, 0}));
        // One pixel right of the centre, so the target lies slightly past half of the book's full
        // size.
        reader.tap(width / 2 + 1, band);
        const int32_t middle = linearOffset(state, state.pageStart.record, state.pageStart.offset);
        // Half of the full size, counting the short last record as if it were full. The range of
        // 200 below leaves room for the extra pixel and for the move to a word start.
        const int32_t half = state.recordSize * state.textRecordCount / 2;
        QVERIFY2(middle >= half && middle < half + 200, qPrintable(QString::number(middle)));
        // A jump skips the pages between, so the number shown is the estimate for the new position
        // and not a count of turns.
        QCOMPARE(state.pageNumber, estimatePageNumber(state, state.pageStart, pageArea(state)));
        // Back to the start from x = 0; one pixel above the band turns pages.
        reader.tap(0, band);
        QCOMPARE(state.pageStart, state.lowerBound);
        reader.tap(width - 2, band - 1);
        QCOMPARE(state.pageNumber, 2);
    }

    void keysTurnPagesAndHomeGoesToTheStart() {
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start(reader.copy(testDataPath("plain/gpl3_t2p.pdb")));
        ReaderState& state = reader.state();
        // The three keys lead from page 1 to page 4 and the two backward keys below to page 2,
        // which leaves one page for Key_Up to go back.
        for (Qt::Key forward : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Down}) {
            const int before = state.pageNumber;
            reader.key(forward);
            QCOMPARE(state.pageNumber, before + 1);
        }
        for (Qt::Key backward : {Qt::Key_PageUp, Qt::Key_Left}) {
            const int before = state.pageNumber;
            reader.key(backward);
            QCOMPARE(state.pageNumber, before - 1);
        }
        const BookPosition here = state.pageStart;
        // A key with no command must leave the page alone.
        reader.key(Qt::Key_A);
        QCOMPARE(state.pageStart, here);
        reader.key(Qt::Key_Up);
        QCOMPARE(state.pageNumber, 1);
        // Space and Shift+Space, and Backspace, as in every reader.
        QTest::keyClick(&reader.window(), Qt::Key_Space);
        QCOMPARE(state.pageNumber, 2);
        QTest::keyClick(&reader.window(), Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(state.pageNumber, 1);
        QTest::keyClick(&reader.window(), Qt::Key_Space);
        reader.key(Qt::Key_Backspace);
        QCOMPARE(state.pageNumber, 1);
        QCOMPARE(state.pageStart, state.lowerBound);
        // End: the last page, whose end is the end of the text.
        reader.key(Qt::Key_End);
        // Two checks of the end: the percentage that the label would show, and that no text
        // follows the page. The check between them makes sure that End really left the first page.
        QCOMPARE(percentThrough(state, state.pageEnd), 100);
        QVERIFY(state.pageStart != state.lowerBound);
        QVERIFY(!textRemainsAt(state, state.pageEnd));
        // Going forward twice from the last page must not upset the position: Home still has to
        // return to page 1 and the label has to follow.
        reader.key(Qt::Key_PageDown);
        reader.key(Qt::Key_PageDown);
        reader.key(Qt::Key_Home);
        QCOMPARE(state.pageNumber, 1);
        QCOMPARE(state.pageStart, state.lowerBound);
        QCOMPARE(pageInLabel(reader.pageLabel()), 1);
    }

    void theWheelTurnsPagesOrWithCtrlTheTextSizeAndARightClickTurnsNone() {
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start(reader.copy(testDataPath("plain/gpl3_t2p.pdb")));
        reader.activate();
        ReaderState& state = reader.state();
        ReaderView& view = *reader.window().view();
        const QPointF middle(view.width() / 2.0, view.height() / 2.0);
        // Qt gives wheel turns in eighths of a degree, so 120 is 15 degrees, one notch of a usual
        // mouse. sendEvent() returns after the event is handled, so the state can be checked on
        // the next line.
        auto wheel = [&](int degreesEighths, Qt::KeyboardModifiers modifiers) {
            QWheelEvent event(middle, view.mapToGlobal(middle), QPoint(), QPoint(0, degreesEighths),
                              Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&view, &event);
        };
        wheel(-120, Qt::NoModifier); // one notch down: one page on
        QCOMPARE(state.pageNumber, 2);
        // Fine wheels and touchpads send parts of a notch. The view must add them up: -60 and -60
        // make -120 and turn one page.
        wheel(-60, Qt::NoModifier); // half a notch: nothing yet
        QCOMPARE(state.pageNumber, 2);
        wheel(-60, Qt::NoModifier);
        QCOMPARE(state.pageNumber, 3);
        // Two notches in one event must turn two pages, from 3 back to 1.
        wheel(240, Qt::NoModifier);
        QCOMPARE(state.pageNumber, 1);
        const int size = state.fontSize;
        // With Ctrl held, one notch up makes the text 2 larger and one notch down takes that back.
        wheel(120, Qt::ControlModifier);
        QCOMPARE(state.fontSize, size + 2);
        wheel(-120, Qt::ControlModifier);
        QCOMPARE(state.fontSize, size);
        // A right-click on the right half opens the menu and turns no page.
        const BookPosition here = state.pageStart;
        // Armed before the event is sent: a menu that runs its own event loop holds sendEvent()
        // until it closes, so it has to be examined and closed from a timer inside that loop.
        QTimer::singleShot(50, [] {
            if (QWidget* menu = QApplication::activePopupWidget()) {
                QCOMPARE(menu->objectName(), QStringLiteral("viewContextMenu"));
                const QList<QAction*> actions = menu->actions();
                QCOMPARE(actions.size(), 5); // Back, Forward, Add bookmark, Go to page, Copy
                menu->close();
            } else {
                QFAIL("no context menu");
            }
        });
        // Three quarters across is in the forward half, so a right button mistaken for a tap would
        // turn the page and show in the last check.
        const QPoint right(view.width() * 3 / 4, 100);
        QTest::mousePress(&view, Qt::RightButton, {}, right);
        QTest::mouseRelease(&view, Qt::RightButton, {}, right);
        // Qt Test's press and release do not bring a context-menu event with them, so it is sent
        // by hand.
        QContextMenuEvent context(QContextMenuEvent::Mouse, right, view.mapToGlobal(right));
        QApplication::sendEvent(&view, &context);
        QCOMPARE(state.pageStart, here);
    }

    void aLinkTapGoesToItsFilePositionAndTheBookmarkCornerShowsTheName() {
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start(reader.copy(QStringLiteral(PALMLEAF_BUILT_HELP_BOOK)));
        ReaderState& state = reader.state();
        QVERIFY(state.bookOpen);
        const TapArea* link = firstOneLineLink(state);
        QVERIFY2(link, "the first page of the help book shows a link");
        // The link's text is its target, a decimal offset into the whole text, turned here into a
        // position. It is read before the tap, because following the link replaces the page that
        // the link belongs to.
        const BookPosition target = positionFromLinear(state, decimalValue(link->text.view()));
        const BookPosition before = state.pageStart;
        // The centre of the link's first line. A link of one line is asked for because the middle
        // between left and right then surely falls on its words.
        reader.tap((link->left + link->right) / 2, link->top + link->firstHeight / 2);
        QCOMPARE(state.pageStart, target);
        // Following a link keeps the page that was left, so that Back can return to it.
        QCOMPARE(state.backPosition, before);

        addBookmark(state, "Corner");
        // The bookmark was put straight into the state, so the page is drawn anew before
        // bookmarkOnPage is looked at.
        reader.view().redrawNow();
        QCOMPARE(state.bookmarkOnPage, 0);
        const BookPosition marked = state.pageStart;
        const int width = reader.view().width();
        // The leftmost column of the corner. With a view 800 wide, x = 786 shows the bookmark's
        // name and x = 785, tapped below, turns the page.
        reader.tap(width - 14, 13);
        QCOMPARE(reader.message(), QStringLiteral("Corner..."));
        QCOMPARE(state.pageStart, marked);
        // Cleared so that the empty message after the next tap proves that this tap showed none.
        reader.hideMessage();
        reader.tap(width - 15, 0); // outside the corner: a page turn
        QCOMPARE(reader.message(), QString());
        QVERIFY(state.pageStart != marked);
    }

    void aFailedOpenShowsTheMessageFirstAndFallsBackLater() {
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start(folder.filePath(QStringLiteral("missing.pdb")));
        QVERIFY(!reader.state().bookOpen);
        QCOMPARE(reader.message(),
                 QStringLiteral("Cannot open the book missing.pdb: the file does not exist"));
        QCOMPARE(reader.pageLabel(), QStringLiteral("No book"));
        reader.hideMessage();

        const QString book = reader.copy(testDataPath("plain/gpl3_t2p.pdb"));
        reader.window().openFile(book);
        QVERIFY(reader.state().bookOpen);
        // Moves off the first page, so that a book kept open where it was can be told from one
        // opened again at its start.
        reader.key(Qt::Key_PageDown);
        const BookPosition page = reader.state().pageStart;
        const QString stateFile = folder.filePath(QStringLiteral("gpl3_t2p.qvn"));

        // One row for each reason a file does not open: the message names
        // the file and the reason, and the book read before stays open.
        const auto write = [&folder](const QString& name, const QByteArray& bytes) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // Longer than the 78-byte header of a Palm database, so the type and creator can be read,
        // both as "xxxx".
        write(QStringLiteral("notes.pdb"), QByteArray(200, 'x'));
        write(QStringLiteral("empty.pdb"), QByteArray());
        write(QStringLiteral("notes.txt"), QByteArray("plain words"));
        write(QStringLiteral("page.html"), QByteArray("<html><body>words</body></html>"));
        // Exactly one header and nothing after it. Type and creator stand at bytes 60 to 67 and
        // must be valid here, or the file would be turned down for them before its record list is
        // looked at.
        QByteArray broken(78, '\0');
        broken.replace(60, 8, "TEXtREAd");
        // The record count is big-endian at bytes 76 and 77: 0x7f00 is 32512. At 8 bytes an entry
        // the list would take 260096 bytes.
        broken[76] = char(0x7f); // 32512 records listed in a file of 78 bytes
        write(QStringLiteral("broken.pdb"), broken);
        // A folder with a book's extension, so the name alone cannot decide the case.
        QDir(folder.path()).mkdir(QStringLiteral("folder.prc"));
        // 5004 characters even without the folder. No such file is made, yet the expected reason
        // is the length and not that the file is missing, so the length has to be judged first.
        const QString tooLong = QString(5000, QLatin1Char('a')) + QStringLiteral(".pdb");
        const struct {
            QString name;
            QString reason;
        } rows[] = {
            {QStringLiteral("missing.pdb"), QStringLiteral("the file does not exist")},
            {QStringLiteral("folder.prc"), QStringLiteral("it is a folder")},
            {QStringLiteral("empty.pdb"), QStringLiteral("the file is empty")},
            {QStringLiteral("notes.txt"),
             QStringLiteral("it is a text file; palmleaf reads Palm e-books (.prc, .pdb)")},
            {QStringLiteral("page.html"),
             QStringLiteral("it is an HTML file; palmleaf reads Palm e-books (.prc, .pdb)")},
            {QStringLiteral("notes.pdb"),
             QStringLiteral("it is not a Palm e-book (its type and creator are \"xxxx\" and "
                            "\"xxxx\", not TEXt and REAd, nor BOOK and MOBI)")},
            {QStringLiteral("broken.pdb"),
             QStringLiteral("it is damaged: its record list is unusable (the list runs past the "
                            "end of the file)")},
            {tooLong, QStringLiteral("its path is longer than 4095 bytes")},
        };
        for (const auto& row : rows) {
            // Hides the last row's message, so that the one compared below comes from this row's
            // file.
            reader.hideMessage();
            reader.window().openFile(folder.filePath(row.name));
            // Shortens the name in the failure text, since one row's name has 5004 characters.
            QVERIFY2(reader.state().bookOpen, qPrintable(row.name.left(80)));
            QCOMPARE(QString::fromUtf8(reader.state().bookPath.c_str()), book);
            QCOMPARE(reader.state().pageStart, page);
            QCOMPARE(reader.message(),
                     QStringLiteral("Cannot open the book %1: %2").arg(row.name, row.reason));
        }
        // No exit has run in this test, so the state file was written while the reader kept
        // running.
        QVERIFY(QFile::exists(stateFile));
    }

    void aFileThatIsNotABookFirstSaysWhy() {
        QTemporaryDir folder;
        Reader reader(folder);
        QFile notABook(folder.filePath(QStringLiteral("notes.pdb")));
        QVERIFY(notABook.open(QIODevice::WriteOnly));
        notABook.write(QByteArray(200, 'x'));
        // Closed before the start, since bytes still in QFile's buffer would be unseen by the
        // reader and the file could pass for an empty one.
        notABook.close();
        reader.start(notABook.fileName());
        QVERIFY(!reader.state().bookOpen);
        QCOMPARE(reader.message(),
                 QStringLiteral("Cannot open the book notes.pdb: it is not a Palm e-book (its type "
                                "and creator are \"xxxx\" and \"xxxx\", not TEXt and REAd, nor "
                                "BOOK and MOBI)"));
    }

    void theReadingStateIsWrittenAtExitAndReadAtTheNextStart() {
        QTemporaryDir folder;
        Reader reader(folder);
        const QString book = reader.copy(testDataPath("plain/gpl3_t2p.pdb"));
        reader.start(book);
        // Four turns from page 1 lead to page 5, and the larger text below must leave that number
        // as it is.
        for (int turn = 0; turn < 4; ++turn) {
            reader.key(Qt::Key_PageDown);
        }
        reader.window().executeCommand(command::largerText);
        QCOMPARE(reader.state().fontSize, 16);
        // Taken after the size change, since this is the position that goes into the saved state.
        const BookPosition page = reader.state().pageStart;
        QCOMPARE(reader.state().pageNumber, 5);
        // Turning pages and changing the size write nothing to disk; the file appears with exit().
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("gpl3_t2p.qvn"))));
        reader.exit();
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("gpl3_t2p.qvn"))));

        reader.start(book);
        QCOMPARE(reader.state().pageStart, page);
        QCOMPARE(reader.state().fontSize, 16);
        // The page number is estimated from the view's text area, not from
        // a page size that nothing has measured yet.
        QVERIFY(reader.state().pageNumber > 1);
        QCOMPARE(pageInLabel(reader.pageLabel()), reader.state().pageNumber);
    }

    void theHelpBookOpensInItsOwnWindowAndTheBookStaysOpen() {
        QTemporaryDir folder;
        Reader reader(folder);
        const QString book = reader.copy(testDataPath("plain/gpl3_t2p.pdb"));
        reader.start(book);
        reader.activate();
        // Away from the first page, so that any reset of the book's position by the help window
        // would show.
        reader.key(Qt::Key_PageDown);
        ReaderState& state = reader.state();
        const BookPosition page = state.pageStart;
        // Set before F1, so that the help book made by this build is the one opened.
        reader.window().setHelpBookPath(reader.copy(QStringLiteral(PALMLEAF_BUILT_HELP_BOOK)));
        QTest::keyClick(&reader.window(), Qt::Key_F1);
        HelpWindow* help = reader.window().helpWindow();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QVERIFY(help->isWindow());
        QCOMPARE(help->windowTitle(), QStringLiteral("palmleaf help"));
        // The book being read is still open on its page.
        QVERIFY(state.bookOpen);
        QCOMPARE(QString::fromStdString(std::string(state.bookPath.view())), book);
        QCOMPARE(state.pageStart, page);
        QCOMPARE(reader.titleLabel(), QStringLiteral("GNU General Public License 3"));

        ReaderState& helpState = help->state();
        // The help window has a reading state of its own. Sharing the reader's would move the book
        // whenever a help page turned.
        QVERIFY(&helpState != &state);
        QVERIFY(helpState.bookOpen);
        QCOMPARE(QString::fromLatin1(helpState.title.c_str()), QStringLiteral("palmleaf help"));
        QCOMPARE(helpState.guideReferences.count(), 1);
        QCOMPARE(QString::fromLatin1(helpState.guideReferences[0].type.c_str()),
                 QStringLiteral("toc"));
        // The page fills the help window, so the link's coordinates below can be used as window
        // coordinates.
        QVERIFY(help->pageImage().size() == help->size());

        // Its own pages turn by its keys and clicks; the book's do not.
        const BookPosition first = helpState.pageStart;
        // Compared with the number it opened at, so the check does not depend on which page the
        // help starts on.
        const int32_t number = helpState.pageNumber;
        QTest::keyClick(help, Qt::Key_PageDown);
        QCOMPARE(helpState.pageNumber, number + 1);
        QVERIFY(helpState.pageStart != first);
        QTest::keyClick(help, Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(helpState.pageStart, first);
        QCOMPARE(state.pageStart, page);
        // Looked up only after Shift+Space has brought the first page back, since tap areas belong
        // to the page shown.
        const TapArea* link = firstOneLineLink(helpState);
        QVERIFY2(link, "the first page of the help shows a link");
        const BookPosition target = positionFromLinear(helpState, decimalValue(link->text.view()));
        QTest::mouseClick(
            help, Qt::LeftButton, {},
            QPoint((link->left + link->right) / 2, link->top + link->firstHeight / 2));
        QCOMPARE(helpState.pageStart, target);
        QCOMPARE(state.pageStart, page);

        // F1 again shows the same window where it was.
        reader.command(command::help);
        QCOMPARE(reader.window().helpWindow(), help);
        QCOMPARE(helpState.pageStart, target);
        // Escape hides the window but must not destroy it at once, as the next line still uses the
        // pointer.
        QTest::keyClick(help, Qt::Key_Escape);
        QVERIFY(!help->isVisible());
    }

    void theTitleLabelAsksForTheRecentBooksOnPenDownInsideItOnly() {
        TitleLabel label;
        label.buildFromResource({"Title", true, 80});
        // Fixes the edges for the points below: inside means x from 0 to 79 and y from 0 to 29.
        label.resize(80, 30);
        // A click on the label must not take the keyboard focus from the widget that has it.
        QCOMPARE(label.focusPolicy(), Qt::NoFocus);
        QSignalSpy asked(&label, &TitleLabel::recentBooksRequested);
        // The two opposite corner pixels, both still inside.
        label.handlePointer({PointerEvent::PenDown, QPoint(79, 29)});
        label.handlePointer({PointerEvent::PenDown, QPoint(0, 0)});
        QCOMPARE(asked.count(), 2);
        label.handlePointer({PointerEvent::PenDown, QPoint(80, 10)}); // just outside the right edge
        label.handlePointer({PointerEvent::PenDown, QPoint(10, 30)});
        // Inside the label, but neither lifting nor dragging the pen may ask for the list.
        label.handlePointer({PointerEvent::PenUp, QPoint(10, 10)});
        label.handlePointer({PointerEvent::Drag, QPoint(10, 10)});
        QCOMPARE(asked.count(), 2);
        // Real mouse events this time, through the widget's own handlers. The count rises by one
        // for the pair, so the release asks for nothing.
        QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(asked.count(), 3);
    }

    void theHelpBookIsLookedForNextToTheProgramFirst() {
        // The first path swaps the program's name for the help book's in the same folder. The
        // order is part of the check, since the earlier candidate wins.
        QCOMPARE(helpBookCandidates(QStringLiteral("/opt/reader/bin/palmleaf"),
                                    QStringLiteral("/usr/share/palmleaf")),
                 QStringList({QStringLiteral("/opt/reader/bin/palmleaf_help.prc"),
                              QStringLiteral("/usr/share/palmleaf/palmleaf_help.prc")}));
    }

    void aDroppedBookOpensAndTheWindowFollowsItsSize() {
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start();
        // Both events hold a pointer to this data and do not own it, so it has to outlive them.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(reader.copy(testDataPath("plain/bsd_t2p.pdb")))});
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        // Sent before the drop, as in a real drag: a window that does not accept the entry would
        // never be given the drop.
        QCoreApplication::sendEvent(&reader.window(), &enter);
        QVERIFY(enter.isAccepted());
        QCoreApplication::sendEvent(&reader.window(), &drop);
        QVERIFY(reader.state().bookOpen);
        QCOMPARE(reader.titleLabel(), QStringLiteral("BSD Licence"));

        reader.window().resize(640, 500);
        // The new size may reach the view and its layout only when events are processed, so the
        // check is repeated until it holds or times out.
        QTRY_COMPARE(reader.state().pageWidth, reader.view().width());
        // The size the window really took, which its minimum size may make larger than the 640 by
        // 500 asked for.
        const QSize size = reader.window().size();
        reader.exit();
        reader.start();
        QCOMPARE(reader.window().size(), size);
    }
};

// Makes the QApplication that the widgets need and runs the slots. The moc output is included
// after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(ReaderShellTest)
#include "reader_shell_test.moc"
