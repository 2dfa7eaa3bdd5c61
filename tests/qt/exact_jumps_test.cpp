// Jumps in the window once the background pagination is done: a tap on the
// progress bar, a link, a bookmark and a search each land on the start of
// the page of `palmleaf-cli pages` (for the same view, font and
// typesetting) that holds their target, the label names that page, the
// bookmark list numbers it, and turning forward and back from there walks
// the same pages, in the Classic and the Refined typesetting (where a link
// lands instead with its target's line at the top of the page). The window's
// exact pages answer only for the book, view and typesetting shown, and a
// change of typesetting lays the pages out again. Without them a find is
// shown below the text that leads to it.

#include "app/commands/resources.hpp"
#include "app/desktop/desktop_integration.hpp"
#include "app/desktop/typesetting_menu.hpp"
#include "app/dialogs/reader_dialog.hpp"
#include "app/shell/main_window.hpp"
#include "app/window/background_pagination.hpp"
#include "app/window/reader_view.hpp"
#include "app/window/view_input.hpp"
#include "base/text_helpers.hpp"
#include "base/typesetting.hpp"
#include "harness/reader_harness.hpp"
#include "layout/book_search.hpp"
#include "layout/page_text.hpp"
#include "layout/tap_areas.hpp"
#include "pagination.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/json_reader.hpp"
#include "support/run_command.hpp"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::app;
using palmleaf::qttest::Reader;
using palmleaf::qttest::testDataPath;

enum class JumpKind { ProgressBar, Link, Bookmark, Search };
Q_DECLARE_METATYPE(JumpKind)

namespace {

BookPosition positionOf(const test::JsonValue& pair) {
    return {static_cast<int32_t>(pair[0].integer()), static_cast<int32_t>(pair[1].integer())};
}

// The page starts `palmleaf-cli pages` gives for the reader's view, font
// and typesetting.
std::vector<BookPosition> cliPageStarts(const QString& book, const ReaderState& state, QSize view) {
    const std::optional<Typesetting> typesetting = typesettingOf(state.typesetting);
    if (!typesetting) {
        qWarning("the reader's typesetting is neither Classic nor Refined");
        return {};
    }
    const test::CommandResult result = test::runCli(
        {"pages", "--json", "--size",
         std::to_string(view.width()) + "x" + std::to_string(view.height()), "--font-size",
         std::to_string(state.fontSize), "--font", std::string(state.fontName.view()), "--columns",
         std::to_string(state.columnCount), "--typesetting",
         std::string(typesettingName(*typesetting)), book.toStdString()});
    std::vector<BookPosition> starts;
    test::JsonValue out;
    if (result.exitCode != 0 || !test::parseJson(result.out, out)) {
        qWarning("palmleaf-cli pages: %s", result.err.c_str());
        return starts;
    }
    for (const test::JsonValue& page : out["pages"].items) {
        starts.push_back(positionOf(page["start"]));
    }
    return starts;
}

// The number of the page of `starts` that holds p.
int pageHolding(const std::vector<BookPosition>& starts, BookPosition p) {
    int page = 1;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        if (!isBefore(p, starts[k])) {
            page = static_cast<int>(k) + 1;
        }
    }
    return page;
}

QString exactLabel(int page, std::size_t pages) {
    return QStringLiteral("Pg. %1 of %2\n").arg(page).arg(pages);
}

// Runs command and, once its dialog is up, work on it.
void withDialog(Reader& reader, int32_t number, const std::function<void(ReaderDialog&)>& work) {
    bool ran = false;
    auto* poll = new QTimer(&reader.window());
    QObject::connect(poll, &QTimer::timeout, [&ran, &work, poll] {
        if (auto* dialog = qobject_cast<ReaderDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            ran = true;
            work(*dialog);
            if (dialog->isVisible()) {
                dialog->reject();
            }
        }
    });
    poll->start(5);
    reader.command(number);
    poll->deleteLater();
    QVERIFY2(ran, "the dialog was shown");
}

// A link on the page shown whose target lies on one of the pages between
// the first and the last, turning forward until one is; its target.
bool findLink(Reader& reader, const std::vector<BookPosition>& pages, TapArea& link,
              BookPosition& target) {
    ReaderState& state = reader.state();
    for (int turns = 0; turns < 20; ++turns) {
        reader.view().redrawNow();
        for (const TapArea& area : state.tapAreas) {
            const int32_t offset = decimalValue(area.text.view());
            const BookPosition to = positionFromLinear(state, offset);
            const int n = pageHolding(pages, to);
            if (area.kind == TapKind::Link && offset > 0 && n > 1 &&
                n < static_cast<int>(pages.size())) {
                link = area;
                target = to;
                return true;
            }
        }
        reader.key(Qt::Key_PageDown);
    }
    return false;
}

} // namespace

class ExactJumpsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QSettings().clear(); }

    void everyJumpLandsOnTheExactPageThatHoldsItsTarget_data() {
        QTest::addColumn<QString>("book");
        QTest::addColumn<JumpKind>("kind");
        QTest::addColumn<QString>("typesetting");
        for (const char* typesetting : {"classic", "refined"}) {
            const auto row = [typesetting](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", name, typesetting);
            };
            row("progress bar") << "plain/grep_sed_t2p.pdb" << JumpKind::ProgressBar << typesetting;
            row("link") << "html/ed_conv_stored.prc" << JumpKind::Link << typesetting;
            row("bookmark") << "plain/grep_sed_t2p.pdb" << JumpKind::Bookmark << typesetting;
            row("search") << "plain/grep_sed_t2p.pdb" << JumpKind::Search << typesetting;
        }
    }

    void everyJumpLandsOnTheExactPageThatHoldsItsTarget() {
        QFETCH(QString, book);
        QFETCH(JumpKind, kind);
        QFETCH(QString, typesetting);
        QSettings().setValue(typesettingKey, typesetting);
        QTemporaryDir folder;
        Reader reader(folder);
        const QString path = reader.copy(testDataPath(book.toUtf8().constData()));
        reader.start(path);
        reader.runPagination();
        reader.activate();
        ReaderState& state = reader.state();
        QVERIFY(state.bookOpen);
        QCOMPARE(typesettingOf(state.typesetting), typesettingForName(typesetting.toStdString()));
        const QSize view = reader.window().view()->size();
        const std::vector<BookPosition> pages = cliPageStarts(path, state, view);
        QVERIFY(pages.size() > 10);
        QTRY_VERIFY_WITH_TIMEOUT(reader.pageLabel().startsWith(exactLabel(1, pages.size())), 20000);
        QVERIFY(reader.window().pagination().result());

        BookPosition target;
        switch (kind) {
        case JumpKind::ProgressBar: {
            const int x = view.width() * 37 / 100;
            target = positionFromLinear(
                state, bandOffset(x, state.recordSize, state.textRecordCount, state.pageWidth));
            reader.tap(x, view.height() - 2);
            break;
        }
        case JumpKind::Link: {
            TapArea link;
            QVERIFY(findLink(reader, pages, link, target));
            const int x = link.left + 1;
            const int y = link.top + link.firstHeight / 2;
            QVERIFY(hitTapArea(link, x, y));
            reader.tap(x, y);
            break;
        }
        case JumpKind::Bookmark: {
            // A mark in the middle of page 7, as one saved before the
            // pagination was done, or in other settings, would be.
            const int32_t from = linearOffset(state, pages[6].record, pages[6].offset);
            const int32_t to = linearOffset(state, pages[7].record, pages[7].offset);
            target = positionFromLinear(state, (from + to) / 2);
            Bookmark mark;
            mark.name.assign("Middle");
            mark.position = target;
            resetSnapshot(mark.state);
            QVERIFY(state.bookmarks.push(mark));
            withDialog(reader, command::bookmarkList, [&](ReaderDialog& dialog) {
                auto* list = dialog.findChild<QListWidget*>();
                QVERIFY(list && list->count() == 1);
                QCOMPARE(list->item(0)->text(), QStringLiteral("Middle   page 7"));
                list->setCurrentRow(0);
                QTest::mouseClick(dialog.button(buttonOk), Qt::LeftButton);
            });
            break;
        }
        case JumpKind::Search:
            state.searchText.assign("sandbox");
            state.searchWholeWord = true;
            reader.command(command::searchNext);
            QVERIFY(!isNoPosition(state.foundFirst));
            target = state.foundFirst;
            break;
        }
        reader.view().redrawNow();
        const int n = pageHolding(pages, target);
        QVERIFY2(n > 1, "the target lies past the first page");
        if (kind == JumpKind::Link && typesetting == QStringLiteral("refined")) {
            // Refined: the target's line begins the page, which is named
            // after the exact page that holds it; turning forward and back
            // comes back to it.
            QVERIFY(!isBefore(target, state.pageStart));
            QVERIFY(isBefore(target, state.pageEnd));
            QTRY_VERIFY(reader.pageLabel().startsWith(exactLabel(n, pages.size())));
            QVERIFY(!state.drawnWords.empty());
            for (const DrawnWord& word : state.drawnWords) {
                if (word.lineTop != state.drawnWords[0].lineTop) {
                    QVERIFY(isBefore(target, word.start));
                    break;
                }
            }
            const BookPosition landed = state.pageStart;
            reader.key(Qt::Key_PageDown);
            reader.view().redrawNow();
            reader.key(Qt::Key_PageUp);
            reader.view().redrawNow();
            QCOMPARE(state.pageStart, landed);
            return;
        }
        QCOMPARE(state.pageStart, pages[static_cast<std::size_t>(n - 1)]);
        QTRY_VERIFY(reader.pageLabel().startsWith(exactLabel(n, pages.size())));
        if (kind != JumpKind::Search) {
            QVERIFY(isBefore(state.pageStart, target) || state.pageStart == target);
            QVERIFY(isBefore(target, state.pageEnd));
        }

        // Forward and back from there: the same pages.
        reader.key(Qt::Key_PageDown);
        reader.view().redrawNow();
        QCOMPARE(state.pageStart, pages[static_cast<std::size_t>(n)]);
        QTRY_VERIFY(reader.pageLabel().startsWith(exactLabel(n + 1, pages.size())));
        for (int back = n; back >= n - 1; --back) {
            reader.key(Qt::Key_PageUp);
            reader.view().redrawNow();
            QCOMPARE(state.pageStart, pages[static_cast<std::size_t>(back - 1)]);
            QTRY_VERIFY(reader.pageLabel().startsWith(exactLabel(back, pages.size())));
        }
    }

    void theExactPagesAnswerOnlyForTheBookViewAndTypesettingShown() {
        QSettings().setValue(typesettingKey, QStringLiteral("classic"));
        QTemporaryDir folder;
        Reader reader(folder);
        const QString path = reader.copy(testDataPath("plain/grep_sed_t2p.pdb"));
        reader.start(path);
        reader.runPagination();
        reader.activate();
        ReaderState& state = reader.state();
        const QSize view = reader.window().view()->size();
        const std::vector<BookPosition> pages = cliPageStarts(path, state, view);
        QVERIFY(pages.size() > 20);
        QVERIFY(state.exactPages);
        const BookPosition inside{pages[20].record, pages[20].offset + 7};
        ExactPage page;
        QTRY_VERIFY_WITH_TIMEOUT(state.exactPages->pageHolding(inside, page), 20000);
        QCOMPARE(page.number, 21);
        QCOMPARE(page.mark.start, pages[20]);

        // Settings changed but not yet followed: no answer, then one again.
        state.fontSize += 2;
        QVERIFY(!state.exactPages->pageHolding(inside, page));
        state.fontSize -= 2;
        QVERIFY(state.exactPages->pageHolding(inside, page));
        setTypesetting(state, flagsFor(Typesetting::Refined));
        QVERIFY(!state.exactPages->pageHolding(inside, page));
        setTypesetting(state, flagsFor(Typesetting::Classic));
        QVERIFY(state.exactPages->pageHolding(inside, page));

        // Refined chosen: none while the new run goes, then Refined's pages
        // (which are not Classic's); back to Classic, its pages again.
        TypesettingMenu& menu = reader.desktop().typesettingMenu();
        menu.chooseTypesetting(QStringLiteral("refined"));
        QVERIFY(!state.exactPages->pageHolding(inside, page));
        const std::vector<BookPosition> refined = cliPageStarts(path, state, view);
        QVERIFY(refined.size() > 20);
        QVERIFY(refined != pages);
        QTRY_VERIFY_WITH_TIMEOUT(state.exactPages->pageHolding(inside, page), 20000);
        QCOMPARE(page.number, pageHolding(refined, inside));
        QCOMPARE(page.mark.start, refined[static_cast<std::size_t>(page.number - 1)]);
        QCOMPARE(reader.window().pagination().result()->pageCount(),
                 static_cast<int32_t>(refined.size()));
        menu.chooseTypesetting(QStringLiteral("classic"));
        QVERIFY(!state.exactPages->pageHolding(inside, page));
        QTRY_VERIFY_WITH_TIMEOUT(state.exactPages->pageHolding(inside, page), 20000);
        QCOMPARE(page.number, 21);
        QCOMPARE(page.mark.start, pages[20]);

        // Larger text: none while the new run goes, then its pages.
        reader.command(command::largerText);
        reader.view().redrawNow();
        QVERIFY(!state.exactPages->pageHolding(inside, page));
        const std::vector<BookPosition> larger = cliPageStarts(path, state, view);
        QVERIFY(larger.size() > pages.size());
        QTRY_VERIFY_WITH_TIMEOUT(state.exactPages->pageHolding(inside, page), 20000);
        QCOMPARE(page.number, pageHolding(larger, inside));
        QCOMPARE(page.mark.start, larger[static_cast<std::size_t>(page.number - 1)]);
    }

    void withoutExactPagesAFindIsShownBelowTheTextBeforeIt() {
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start(reader.copy(testDataPath("plain/grep_sed_t2p.pdb")));
        reader.runPagination();
        reader.activate();
        ReaderState& state = reader.state();
        // The window as before its pagination is done: no exact pages.
        state.exactPages = nullptr;
        state.searchText.assign("sandbox");
        state.searchWholeWord = true;
        for (const int32_t found : {18 * 4096 + 623, 18 * 4096 + 735}) {
            reader.command(command::searchNext);
            reader.view().redrawNow();
            const int32_t first =
                linearOffset(state, state.foundFirst.record, state.foundFirst.offset);
            QCOMPARE(first, found);
            const int32_t start =
                linearOffset(state, state.pageStart.record, state.pageStart.offset);
            // The page begins a line or two before the word, and shows it.
            QVERIFY2(start < first && start > first - 1000, qPrintable(QString::number(start)));
            QVERIFY(firstTokenStart(state, state.pageStart) != state.foundFirst);
            QVERIFY(isBefore(state.foundFirst, state.pageEnd));
        }
    }
};

QTEST_MAIN(ExactJumpsTest)
#include "exact_jumps_test.moc"
