// The reader's open when the book's reading-state file cannot be used: a
// pipe (FIFO) named BOOK.qvn, or a damaged file. The book opens at once at
// its start, the notice bar says why, and the exit leaves a pipe as it was
// and keeps a damaged file as BOOK.qvn.damaged. A pipe given as the book
// is refused at once. An alarm ends a run that blocks instead of letting
// it hang.

#include "app/core/reader_document.hpp"
#include "app/shell/main_window.hpp"
#include "app/window/notice_bar.hpp"
#include "app/window/reader_view.hpp"
#include "harness/reader_harness.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"
#include "support/temp_folder.hpp"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::app;
using palmleaf::qttest::Reader;
using palmleaf::qttest::testDataPath;

namespace {

bool isFifo(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

std::vector<uint8_t> bytesOf(const QString& path) {
    return test::readFileBytes(QFile::encodeName(path).toStdString());
}

} // namespace

class StateFileNoticeTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        QSettings().clear();
        ::alarm(60); // a blocked open ends the test here
    }
    void cleanup() { ::alarm(0); }

    void aPipeBesideTheBookIsNoStateFile() {
        QTemporaryDir folder;
        Reader reader(folder);
        const QString book = reader.copy(testDataPath("plain/bsd_t2p.pdb"), "book.pdb");
        const QString pipe = reader.inFolder("book.qvn");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        reader.start(book);
        QVERIFY(reader.state().bookOpen);
        QCOMPARE(reader.state().stateFileResult.kind, StateFileKind::NotAFile);
        QCOMPARE(reader.state().fontSize, reader.state().readingDefaults.fontSize);
        const QString notice = reader.window().view()->noticeBar().notice();
        QCOMPARE(notice, stateNotUsedMessage(pipe, reader.state().stateFileResult));
        QVERIFY2(notice.contains("book.qvn") && notice.contains("not a regular file"),
                 qPrintable(notice));
        reader.exit();
        QVERIFY(isFifo(pipe));
        QVERIFY(!QFile::exists(pipe + ".damaged"));
    }

    void aDamagedStateFileIsSaidAndKeptAside() {
        QTemporaryDir folder;
        Reader reader(folder);
        const QString book = reader.copy(testDataPath("plain/bsd_t2p.pdb"), "book.pdb");
        const QString statePath = reader.inFolder("book.qvn");
        // A whole file of the right size whose format number was changed.
        std::vector<uint8_t> damaged(277, 0);
        damaged[0] = 22;
        {
            QFile file(statePath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<const char*>(damaged.data()),
                       static_cast<qint64>(damaged.size()));
        }
        test::setModificationTime(QFile::encodeName(book).toStdString(), 0);
        test::setModificationTime(QFile::encodeName(statePath).toStdString(), 10);
        reader.start(book);
        QVERIFY(reader.state().bookOpen);
        QCOMPARE(reader.state().stateFileResult.kind, StateFileKind::UnknownFormat);
        QCOMPARE(reader.state().pageStart, (BookPosition{0, 0}));
        QCOMPARE(reader.state().backgroundColour, 0xffffffu);
        const QString notice = reader.window().view()->noticeBar().notice();
        QCOMPARE(notice, stateNotUsedMessage(statePath, reader.state().stateFileResult));
        QVERIFY2(notice.contains("book.qvn.damaged"), qPrintable(notice));
        reader.exit();
        QVERIFY(bytesOf(statePath + ".damaged") == damaged);
        // What the exit wrote in its place is a state file the reader uses.
        auto state = makeReaderState();
        setStateDefaults(*state);
        QCOMPARE(openStateFileAt(*state, QFile::encodeName(statePath).toStdString()).kind,
                 StateFileKind::Used);
        StateLoadReport report;
        QCOMPARE(readOpenStateFile(*state, report, TextExtent{}).kind, StateFileKind::Used);
    }

    void aPipeAsTheBookIsRefusedAtOnce() {
        QTemporaryDir folder;
        Reader reader(folder);
        const QString pipe = reader.inFolder("pipe.prc");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        reader.start();
        reader.window().openFile(pipe);
        QVERIFY(!reader.state().bookOpen);
        // Said as a brief message or in the bar, whichever the failure takes.
        const QString said = reader.message() + reader.window().view()->noticeBar().notice();
        QVERIFY2(said.contains("not a regular file (a device, a pipe or a socket)"),
                 qPrintable(said));
        reader.exit();
        QVERIFY(isFifo(pipe));
    }
};

QTEST_MAIN(StateFileNoticeTest)
#include "state_file_notice_test.moc"
