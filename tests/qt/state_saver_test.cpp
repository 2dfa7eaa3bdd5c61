// The reading state written soon after it changes. The saver's debounce,
// on a small book and a short delay: a burst of changes writes once, after
// its last change; nothing changed (or a change undone) writes nothing; a
// failed write is said once and leaves the reader going. Then the whole
// reader, in a process of its own, killed with SIGKILL three seconds after
// a page turn: it opens again at that page.

#include "app/core/document_view.hpp"
#include "app/core/reader_document.hpp"
#include "app/core/state_saver.hpp"
#include "app/reader_framework.hpp"
#include "app/shell/main_window.hpp"
#include "book_open.hpp"
#include "harness/reader_harness.hpp"
#include "layout/page_bookmarks.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/bookmarks.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "support/temp_folder.hpp"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace palmleaf;
using namespace palmleaf::app;
using palmleaf::qttest::Reader;
using palmleaf::qttest::testDataPath;

namespace {

constexpr int delay = 500; // milliseconds, short of the reader's, long for a stalled machine

// What the saver tells the view.
class NoticeLog final : public DocumentView {
  public:
    void withSurface(const std::function<void(DrawingSurface&)>&) override {}
    void showInformation(const QString& text) override { information << text; }
    void showNotice(const QString& text) override { notices << text; }
    QStringList information;
    QStringList notices;
};

// The engine's state-file writes, counted as they reach the file, or
// failed as on a full disk.
struct WriteCounter {
    int writes = 0;
    int failures = 0;
    bool fail = false;
    static bool write(void* context, FileHandle& file, std::span<const uint8_t> bytes) {
        auto& self = *static_cast<WriteCounter*>(context);
        if (self.fail) {
            ++self.failures;
            return false;
        }
        ++self.writes;
        return file.writeAll(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
};

std::string words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "word" + std::to_string(i) + " ";
    }
    return text;
}

// A book of many pages, open and shown, with a document and a saver over
// it, as the window has them.
struct SavedBook {
    test::TempFolder folder;
    std::unique_ptr<ReaderState> state = makeReaderState();
    test::FakeSurface surface{{320, 245}};
    NoticeLog view;
    WriteCounter counter;
    std::string bookPath = folder.write("book.pdb", test::BookBuilder().text(words(4000)).build());
    QString statePath;
    std::unique_ptr<ReaderDocument> document;
    std::unique_ptr<StateSaver> saver;

    SavedBook() { open(); }
    ~SavedBook() {
        saver.reset();
        closeBookWithoutSaving(*state);
        document.reset();
    }
    void open() {
        document = std::make_unique<ReaderDocument>(*state);
        saver = std::make_unique<StateSaver>(*document, view, delay);
        if (!openBook(*state, bookPath)) {
            qFatal("the test book did not open");
        }
        state->stateWriteSink = {WriteCounter::write, &counter};
        composePage(*state, surface);
        saver->bookOpened();
        statePath = QString::fromStdString(std::string(state->statePath.view()));
    }
    // Closes the book as quitting does: the saver goes, then the document.
    void close() {
        saver.reset();
        document.reset();
    }
    void turnPage() {
        QVERIFY(nextPage(*state, surface));
        composePage(*state, surface);
        saver->noteChange();
    }
    // The state file as the engine would write the state now.
    QByteArray stateNow() const {
        std::array<uint8_t, maxStateFileSize> bytes;
        const int32_t size = encodeStateFile(*state, bytes);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), size);
    }
    QByteArray onDisk() const {
        QFile file(statePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// What happens before the book is closed, in the closing test.
enum class BeforeClosing {
    Nothing,            // opened and shown, no state file yet
    TurnPending,        // a page turned, its write still waiting
    TurnWritten,        // a page turned and written
    FileRemoved,        // ... and the file removed since
    FileRewritten,      // ... and the file written again by another
    OpenedOnItsOwnFile, // closed after the write, opened again
};

// Run as the child of the kill test: the reader started as main() starts
// it, on book; it turns one page, says where the page shown starts before
// and after ("RECORD OFFSET RECORD OFFSET"), and reads on until it is
// killed.
int readerTurningOnePage(int argc, char** argv) {
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    ReaderFramework framework;
    framework.start(QString::fromLocal8Bit(argv[2]));
    MainWindow& window = framework.mainWindow();
    if (!QTest::qWaitForWindowExposed(&window) || !framework.state().bookOpen) {
        return 1;
    }
    const BookPosition before = framework.state().pageStart;
    QTest::keyClick(&window, Qt::Key_PageDown);
    const BookPosition after = framework.state().pageStart;
    std::printf("%d %d %d %d\n", before.record, before.offset, after.record, after.offset);
    std::fflush(stdout);
    return QApplication::exec();
}

} // namespace

class StateSaverTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Opening and showing the book, and changes that change nothing the
    // state file keeps, write nothing.
    void nothingChangedWritesNothing() {
        SavedBook book;
        book.saver->noteChange();
        QVERIFY(!book.saver->writePending());
        // A bookmark added and deleted within the delay: the file would be
        // the same.
        addBookmark(*book.state, "here");
        book.saver->noteChange();
        QVERIFY(book.saver->writePending());
        deleteBookmark(*book.state, 0);
        book.saver->noteChange();
        QTest::qWait(2 * delay);
        QCOMPARE(book.counter.writes, 0);
        QVERIFY(!QFile::exists(book.statePath));
    }

    // Page turns closer together than the delay write once, the delay
    // after the last one, what the last one left.
    void aBurstWritesOnceAfterItsLastChange() {
        SavedBook book;
        for (int turn = 0; turn < 6; ++turn) {
            book.turnPage();
            QTest::qWait(delay / 5);
        }
        // The burst lasted longer than the delay: a timer not restarted by
        // each change would have written during it.
        QCOMPARE(book.counter.writes, 0);
        QTRY_COMPARE_WITH_TIMEOUT(book.counter.writes, 1, 10 * delay);
        QCOMPARE(book.onDisk(), book.stateNow());
        QTest::qWait(2 * delay);
        QCOMPARE(book.counter.writes, 1);

        // A bookmark is a change too; so is the next turn after it.
        addBookmark(*book.state, "here");
        book.saver->noteChange();
        QTRY_COMPARE_WITH_TIMEOUT(book.counter.writes, 2, 10 * delay);
        QCOMPARE(book.state->bookmarks.count(), 1);
        QCOMPARE(book.onDisk(), book.stateNow());
        book.saver->noteChange(); // written: nothing waits
        QVERIFY(!book.saver->writePending());
    }

    // A write that fails says so once, in the close path's words; the
    // reader goes on, the old file stays, and a later change writes again.
    void aFailedWriteIsSaidOnce() {
        SavedBook book;
        book.turnPage();
        QTRY_COMPARE_WITH_TIMEOUT(book.counter.writes, 1, 10 * delay);
        const QByteArray kept = book.onDisk();

        book.counter.fail = true;
        book.turnPage();
        QTRY_COMPARE_WITH_TIMEOUT(book.counter.failures, 1, 10 * delay);
        book.turnPage();
        QTRY_COMPARE_WITH_TIMEOUT(book.counter.failures, 2, 10 * delay);
        QCOMPARE(book.view.notices, QStringList{stateNotWrittenMessage(book.statePath)});
        QCOMPARE(book.onDisk(), kept);
        QVERIFY(book.state->bookOpen);
        QTest::qWait(2 * delay); // no write without a change
        QCOMPARE(book.counter.failures, 2);

        book.counter.fail = false;
        book.turnPage();
        QTRY_COMPARE_WITH_TIMEOUT(book.counter.writes, 2, 10 * delay);
        QCOMPARE(book.onDisk(), book.stateNow());
        QCOMPARE(book.view.notices.size(), 1);
    }

    // Closing (another book, quit) and the session's end write at once
    // what the file does not hold yet, and nothing when it holds it
    // already: the file in place is the one this run wrote last, or holds
    // these very bytes.
    void closingWritesWhatTheFileLacks_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("sessionEnd");
        QTest::addColumn<bool>("written");
        const struct {
            const char* name;
            BeforeClosing before;
            bool written;
        } rows[] = {
            {"no state file yet", BeforeClosing::Nothing, true},
            {"a turn not yet written", BeforeClosing::TurnPending, true},
            {"a turn written", BeforeClosing::TurnWritten, false},
            {"the file removed since", BeforeClosing::FileRemoved, true},
            {"the file rewritten since", BeforeClosing::FileRewritten, true},
            {"opened on its own file", BeforeClosing::OpenedOnItsOwnFile, false},
        };
        for (const auto& row : rows) {
            for (const bool sessionEnd : {false, true}) {
                QTest::addRow("%s, %s", sessionEnd ? "session end" : "close", row.name)
                    << int(row.before) << sessionEnd << row.written;
            }
        }
    }
    void closingWritesWhatTheFileLacks() {
        QFETCH(int, before);
        QFETCH(bool, sessionEnd);
        QFETCH(bool, written);
        const auto step = static_cast<BeforeClosing>(before);
        SavedBook book;
        if (step != BeforeClosing::Nothing) {
            book.turnPage();
        }
        if (step >= BeforeClosing::TurnWritten) {
            QTRY_COMPARE_WITH_TIMEOUT(book.counter.writes, 1, 10 * delay);
        }
        if (step == BeforeClosing::FileRemoved) {
            QVERIFY(QFile::remove(book.statePath));
        }
        if (step == BeforeClosing::FileRewritten) {
            const QByteArray bytes = book.onDisk();
            QTest::qWait(50); // a later modification time, past the clock's tick
            QFile file(book.statePath);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        if (step == BeforeClosing::OpenedOnItsOwnFile) {
            book.close();
            QCOMPARE(book.counter.writes, 1);
            book.open();
        }
        const QByteArray shown = book.stateNow();
        const int writesBefore = book.counter.writes;
        if (sessionEnd) {
            QVERIFY(book.document->writeStateUnlessInPlace());
            QVERIFY(book.state->bookOpen);
        } else {
            book.close();
        }
        QCOMPARE(book.counter.writes, writesBefore + (written ? 1 : 0));
        QCOMPARE(book.onDisk(), shown);
        // What the session's end wrote is in place: closing adds nothing.
        book.close();
        QCOMPARE(book.counter.writes, writesBefore + (written ? 1 : 0));
    }

    // The reader in a process of its own turns a page and is killed three
    // seconds later, with no chance to close the book: opened again, the
    // book shows the page it was killed on.
    void aKilledReaderOpensAtThePageItTurnedTo() {
        QTemporaryDir folder;
        Reader files(folder);
        const QString book = files.copy(testDataPath("plain/gpl3_t2p.pdb"), "gpl.pdb");
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        environment.insert("XDG_DATA_HOME", folder.filePath("data"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {"--turn-one-page", book});
        QVERIFY(child.waitForStarted(20000));
        QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() != QProcess::Running, 30000);
        const QStringList said = QString::fromLatin1(child.readLine()).split(' ');
        QCOMPARE(said.size(), 4);
        const BookPosition before{said[0].toInt(), said[1].toInt()};
        const BookPosition after{said[2].toInt(), said[3].toInt()};
        QVERIFY(after != before);

        QTest::qWait(3000);
        QCOMPARE(child.state(), QProcess::Running);
        QCOMPARE(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        Reader reopened(folder);
        reopened.start(book);
        QVERIFY(reopened.state().bookOpen);
        QCOMPARE(reopened.state().pageStart, after);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--turn-one-page") == 0) {
        return readerTurningOnePage(argc, argv);
    }
    QApplication application(argc, argv);
    StateSaverTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "state_saver_test.moc"
