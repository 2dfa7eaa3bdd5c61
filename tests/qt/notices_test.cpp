// The reader's notes on the offscreen platform: a book that did not open
// is said in the notice bar, which stays until its close button or Escape
// closes it (and Escape closes it before it leaves full screen), while a
// passing message still goes by itself; every note is kept for the
// session; the book that did not open keeps its name over "No book" and
// leaves an entry among the recent books that says why.

#include "app/commands/resources.hpp"
#include "app/core/notice_log.hpp"
#include "app/core/reader_document.hpp"
#include "app/desktop/desktop_integration.hpp"
#include "app/desktop/recent_books_list.hpp"
#include "app/desktop/recent_books_popup.hpp"
#include "app/shell/main_window.hpp"
#include "app/window/full_screen.hpp"
#include "app/window/information_message.hpp"
#include "app/window/notice_bar.hpp"
#include "app/window/reader_view.hpp"
#include "harness/reader_harness.hpp"
#include "reader_state.hpp"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace palmleaf;
using namespace palmleaf::app;
using palmleaf::qttest::Reader;
using palmleaf::qttest::testDataPath;

namespace {

// A file with the type and creator of a book and a record list that runs
// past its end: a book file found damaged.
void writeDamagedBook(const QString& path) {
    QByteArray broken(78, '\0');
    broken.replace(60, 8, "TEXtREAd");
    broken[76] = char(0x7f);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    file.write(broken);
}

const QString damagedReason = QStringLiteral(
    "it is damaged: its record list is unusable (the list runs past the end of the file)");

QString titleTip(Reader& reader) {
    auto* label = reader.window().findChild<QLabel*>(QStringLiteral("titleLabel"));
    return label ? label->toolTip() : QString();
}

} // namespace

class NoticesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QSettings().clear(); }

    void noticeLinesAreOneLineAfterTheProgramName() {
        QCOMPARE(noticeLine(QStringLiteral("Cannot open the book a.pdb: it is empty")),
                 QStringLiteral("palmleaf: Cannot open the book a.pdb: it is empty\n"));
        QCOMPARE(noticeLine(QStringLiteral("first\nsecond\r\n\tthird\n")),
                 QStringLiteral("palmleaf: first second   third\n"));
    }

    // The failure stays past the time a passing message is shown, and the
    // book's name stays over "No book" with the reason under the pointer.
    void aFailedOpenStaysUntilClosedAndKeepsTheBooksName() {
        QTemporaryDir folder;
        Reader reader(folder);
        const QString damaged = folder.filePath(QStringLiteral("broken.pdb"));
        writeDamagedBook(damaged);
        reader.start(damaged);
        QVERIFY(!reader.state().bookOpen);
        const QString said = QStringLiteral("Cannot open the book broken.pdb: ") + damagedReason;
        QCOMPARE(reader.notice(), said);
        QCOMPARE(reader.titleLabel(), QStringLiteral("broken.pdb"));
        QCOMPARE(reader.pageLabel(), QStringLiteral("No book"));
        QCOMPARE(titleTip(reader), said);
        QTest::qWait(informationMessageMilliseconds + 300);
        QCOMPARE(reader.notice(), said);

        // A passing message still goes, and leaves the notice as it is.
        reader.command(command::goToPage);
        QCOMPARE(reader.message(), QStringLiteral("No book is open"));
        QTest::qWait(informationMessageMilliseconds + 300);
        QCOMPARE(reader.message(), said);

        // Both are kept for the session, in order, with their kinds.
        const QList<LoggedNotice>& log = reader.view().noticeLog().notices();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].text, said);
        QCOMPARE(log[0].kind, NoticeKind::Lasting);
        QCOMPARE(log[1].text, QStringLiteral("No book is open"));
        QCOMPARE(log[1].kind, NoticeKind::Passing);

        // The close button closes it; the name stays until a book opens.
        auto* close = reader.view().noticeBar().findChild<QToolButton*>("noticeBarClose");
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(reader.notice(), QString());
        QCOMPARE(reader.titleLabel(), QStringLiteral("broken.pdb"));
        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        QVERIFY(reader.state().bookOpen);
        QCOMPARE(reader.titleLabel(), QStringLiteral("GNU General Public License 3"));
        QCOMPARE(titleTip(reader), QString());
        QCOMPARE(reader.notice(), QString());
    }

    // A name longer than the label is cut in its middle, the whole of it
    // in the reason under the pointer.
    void aLongNameOfABookThatDidNotOpenIsCutInTheMiddle() {
        QTemporaryDir folder;
        Reader reader(folder);
        const QString name = QStringLiteral("a_book_whose_file_name_is_far_too_long_to_fit.pdb");
        writeDamagedBook(folder.filePath(name));
        reader.start(folder.filePath(name));
        const QString shown = reader.titleLabel();
        auto* label = reader.window().findChild<QLabel*>(QStringLiteral("titleLabel"));
        QVERIFY(shown != name);
        QVERIFY2(shown.startsWith(QStringLiteral("a_")) && shown.endsWith(QStringLiteral(".pdb")),
                 qPrintable(shown));
        QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
        QVERIFY(titleTip(reader).contains(name));
    }

    // Escape closes the notice first; only the next one leaves full screen.
    void escapeClosesTheNoticeBeforeItLeavesFullScreen() {
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start(reader.copy(testDataPath("plain/gpl3_t2p.pdb")));
        reader.activate();
        reader.window().openFile(folder.filePath(QStringLiteral("missing.pdb")));
        QCOMPARE(reader.notice(),
                 QStringLiteral("Cannot open the book missing.pdb: the file does not exist"));
        reader.key(Qt::Key_Escape);
        QCOMPARE(reader.notice(), QString());
        QVERIFY(reader.state().bookOpen); // the book read before stays

        FullScreen& full = reader.desktop().fullScreen();
        full.toggleAction()->trigger();
        QTRY_VERIFY(full.isActive());
        reader.window().openFile(folder.filePath(QStringLiteral("missing.pdb")));
        QVERIFY(!reader.notice().isEmpty());
        reader.key(Qt::Key_Escape);
        QCOMPARE(reader.notice(), QString());
        QVERIFY(full.isActive());
        reader.key(Qt::Key_Escape);
        QTRY_VERIFY(!full.isActive());
    }

    // Which failed opens leave an entry among the recent books, and how it
    // reads in the menu and the pop-up; one that opens later is a book again.
    void aBookThatDidNotOpenIsKeptAmongTheRecentBooksWithWhy() {
        QTemporaryDir folder;
        Reader reader(folder);
        const QString good = reader.copy(testDataPath("plain/gpl3_t2p.pdb"));
        reader.start(good);
        const QString damaged = folder.filePath(QStringLiteral("broken.pdb"));
        writeDamagedBook(damaged);
        QFile other(folder.filePath(QStringLiteral("notes.pdb")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(QByteArray(200, 'x'));
        other.close();
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.prc")));
        const struct {
            QString name;
            QString entry; // the menu's text for it; empty: no entry
        } rows[] = {
            {QStringLiteral("missing.pdb"), {}},
            {QStringLiteral("folder.prc"), {}},
            {QStringLiteral("broken.pdb"), QStringLiteral("&1 broken.pdb (Damaged)")},
            {QStringLiteral("notes.pdb"), QStringLiteral("&1 notes.pdb (Cannot open)")},
        };
        RecentBooks& recent = reader.desktop().recentBooks();
        for (const auto& row : rows) {
            const QString path = folder.filePath(row.name);
            reader.window().openFile(path);
            QVERIFY2(reader.state().bookOpen, qPrintable(row.name));
            QCOMPARE(recent.paths().contains(recentBookKey(path)), !row.entry.isEmpty());
            if (row.entry.isEmpty()) {
                continue;
            }
            RecentBooksMenu& menu = reader.desktop().recentBooksMenu();
            menu.refill();
            QAction* first = menu.actions().first();
            QCOMPARE(first->text(), row.entry);
            QVERIFY(first->isEnabled()); // it may be mended and tried again
            QVERIFY2(first->toolTip().startsWith(path + QLatin1Char('\n') + "it is"),
                     qPrintable(first->toolTip()));
        }
        QCOMPARE(recent.books()[1].failure, damagedReason);
        QVERIFY(recent.books()[1].damaged);
        QVERIFY(!recent.books()[0].damaged);
        // --continue passes over books that did not open.
        QCOMPARE(recent.lastReadable(), recentBookKey(good));
        const QList<RecentBookEntry> entries =
            recentBookEntries(reader.window().document().openedBookPath(), {}, recent.books());
        QCOMPARE(entries[1].text, QStringLiteral("notes.pdb (Cannot open)"));
        QVERIFY(entries[2].tip.endsWith(damagedReason));

        // Mended, it opens, and is named as a book again.
        QVERIFY(QFile::remove(damaged));
        QVERIFY(QFile::copy(testDataPath("plain/bsd_t2p.pdb"), damaged));
        reader.window().openFile(damaged);
        QCOMPARE(reader.bookPath(), damaged);
        QCOMPARE(recent.books()[0].failure, QString());
        QCOMPARE(recent.lastReadable(), recentBookKey(damaged));
        reader.desktop().recentBooksMenu().refill();
        QVERIFY(!reader.desktop().recentBooksMenu().actions().first()->text().contains("Damaged"));
    }
};

QTEST_MAIN(NoticesTest)
#include "notices_test.moc"
