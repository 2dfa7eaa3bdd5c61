// The reader at home on the desktop, driven through its window on the
// offscreen platform: the recent books and the desktop's recently-used
// file follow the books that open, --continue starts on the last one,
// full screen gives the page the screen, the recent books pop-up opens books, the
// settings and the open dialog's folder survive a restart, a folder that
// cannot be written is named once, the help book is found in an installed
// tree, and the program answers its command line without a display.

#include "app/commands/resources.hpp"
#include "app/core/command_line.hpp"
#include "app/core/reader_document.hpp"
#include "app/desktop/desktop_integration.hpp"
#include "app/desktop/recent_books_list.hpp"
#include "app/desktop/recent_books_popup.hpp"
#include "app/desktop/unwritable_folder.hpp"
#include "app/reader_framework.hpp"
#include "app/shell/help_book.hpp"
#include "app/shell/main_window.hpp"
#include "app/window/full_screen.hpp"
#include "app/window/information_message.hpp"
#include "app/window/notice_bar.hpp"
#include "app/window/reader_view.hpp"
#include "harness/reader_harness.hpp"
#include "reader_state.hpp"
#include "store/state_file.hpp"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <csignal>
#include <memory>
#include <signal.h>
#include <unistd.h>

using namespace palmleaf;
using namespace palmleaf::app;
using palmleaf::qttest::Reader;
using palmleaf::qttest::testDataPath;

namespace {

// The menu's items that are not separators.
QList<QAction*> items(const QMenu& menu) {
    QList<QAction*> found;
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            found << action;
        }
    }
    return found;
}

// Opens the menu as the menu bar would, so that its items are filled.
void prepare(QMenu& menu) {
    emit menu.aboutToShow();
}

} // namespace

class DesktopIntegrationTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QSettings().clear(); }

    void recentBooksFollowTheBooksThatOpen() {
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start();
        const QString first = reader.copy(testDataPath("plain/bsd_t2p.pdb"), "first.pdb");
        const QString second = reader.copy(testDataPath("html/gzip_conv.prc"), "second.prc");
        reader.window().openFile(first);
        reader.window().openFile(second);
        reader.window().openFile(
            folder.filePath("missing.prc")); // falls back to second: not a new entry
        QCOMPARE(reader.bookPath(), second);
        QCOMPARE(reader.desktop().recentBooks().paths(), (QStringList{second, first}));
        reader.window().openFile(first);
        QCOMPARE(reader.desktop().recentBooks().paths(), (QStringList{first, second}));

        // File > Recent books lists them, and choosing one opens it.
        QMenu* file = reader.window().menus().menuOfPane(paneFile);
        prepare(*file);
        QCOMPARE(items(*file).at(1)->menu(), &reader.desktop().recentBooksMenu());
        RecentBooksMenu& menu = reader.desktop().recentBooksMenu();
        menu.refill();
        QCOMPARE(items(menu).size(), 3); // the two books and Clear list
        // Named by the titles they opened with, the file as the tip.
        QCOMPARE(items(menu).at(0)->text(),
                 QStringLiteral("&1 ") + QString::fromLatin1(reader.state().title.c_str()));
        QCOMPARE(items(menu).at(0)->toolTip(), first);
        QVERIFY(QFile::remove(first) && QFile::copy(testDataPath("plain/bsd_t2p.pdb"), first));
        QFile::setPermissions(first, QFile::ReadOwner | QFile::WriteOwner);
        items(menu).at(1)->trigger();
        QCOMPARE(reader.bookPath(), second);
        QVERIFY(reader.state().bookOpen);

        // The desktop's list names both books, with palmleaf among their programs.
        QFile xbel(folder.filePath("share/recently-used.xbel"));
        QVERIFY(xbel.open(QIODevice::ReadOnly));
        const QByteArray xml = xbel.readAll();
        QVERIFY(xml.contains(QUrl::fromLocalFile(first).toEncoded()));
        QVERIFY(xml.contains(QUrl::fromLocalFile(second).toEncoded()));
        QVERIFY(xml.contains("name=\"palmleaf\""));
    }

    void continueStartsOnTheBookReadLast() {
        QTemporaryDir folder;
        Reader reader(folder);
        const QString first = reader.copy(testDataPath("plain/bsd_t2p.pdb"), "first.pdb");
        const QString second = reader.copy(testDataPath("html/gzip_conv.prc"), "second.prc");
        reader.start(first);
        reader.window().openFile(second);
        reader.exit();

        const CommandLine line = parseCommandLine({"palmleaf", "--continue"});
        QCOMPARE(bookToStartWith(line), second);
        reader.start(bookToStartWith(line));
        QCOMPARE(reader.bookPath(), second);
        QVERIFY(reader.state().bookOpen);
        reader.exit();

        QVERIFY(QFile::remove(second)); // gone: the one before it
        QCOMPARE(bookToStartWith(line), first);
        QVERIFY(QFile::remove(first));
        QCOMPARE(bookToStartWith(line), QString());
        QCOMPARE(bookToStartWith(parseCommandLine({"palmleaf", "named.prc"})),
                 QStringLiteral("named.prc"));
    }

    void fullScreenGivesThePageTheScreen() {
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start(reader.copy(testDataPath("plain/gpl3_t2p.pdb"), "book.pdb"));
        QVERIFY(QTest::qWaitForWindowActive(&reader.window()));
        const QSize screen = reader.window().screen()->geometry().size();
        reader.window().resize(screen.width() / 2, screen.height() / 2);
        QTRY_COMPARE(reader.window().size(), screen / 2);

        QTest::keyClick(&reader.window(), Qt::Key_F11);
        QVERIFY(reader.window().isFullScreen());
        QVERIFY(reader.window().menuBar()->isHidden());
        reader.window().executeCommand(command::toggleToolbar);
        QVERIFY(reader.window().toolbar()->isHidden());
        QTRY_COMPARE(reader.view().size(), screen);
        // The page is composed for the new size.
        QTRY_COMPARE(reader.state().pageWidth, screen.width());
        QCOMPARE(reader.view().pageImage().size(), screen);

        // Page keys still turn pages; Escape leaves full screen.
        QCOMPARE(reader.state().pageNumber, 1);
        QTest::keyClick(&reader.window(), Qt::Key_PageDown);
        QCOMPARE(reader.state().pageNumber, 2);
        QTest::keyClick(&reader.window(), Qt::Key_Escape);
        QVERIFY(!reader.window().isFullScreen());
        QVERIFY(!reader.window().menuBar()->isHidden());
        QTRY_COMPARE(reader.window().size(), screen / 2);
        QTRY_COMPARE(reader.state().pageWidth, reader.view().width());

        // View > Full screen is there, marked as the window is.
        QMenu* view = reader.window().menus().menuOfPane(paneView);
        prepare(*view);
        QVERIFY(items(*view).contains(reader.desktop().fullScreen().toggleAction()));
        QVERIFY(!reader.desktop().fullScreen().toggleAction()->isChecked());
    }

    void theRecentBooksPopupOpensTheChosenBook() {
        QTemporaryDir folder;
        Reader reader(folder);
        const QString first = reader.copy(testDataPath("plain/bsd_t2p.pdb"), "first.pdb");
        const QString second = reader.copy(testDataPath("html/gzip_conv.prc"), "second.prc");
        reader.start(first);
        reader.window().openFile(second);

        reader.window().executeCommand(command::recentBooks);
        RecentBooksPopup& list = reader.desktop().recentBooksPopup();
        QTRY_VERIFY(list.isVisible());
        QList<QAction*> entries = items(list);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0]->data().toString(), second);
        QVERIFY(entries[0]->isChecked());
        QCOMPARE(entries[1]->data().toString(), first);
        entries[1]->trigger();
        QCOMPARE(reader.bookPath(), first);
        list.hide();

        // A pen-down on the title label shows it as well.
        auto* label = reader.window().findChild<QLabel*>(QStringLiteral("titleLabel"));
        QVERIFY(label);
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY(list.isVisible());
        QCOMPARE(items(list).at(0)->data().toString(), first);
        list.hide();
    }

    void settingsSurviveARestart() {
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start();
        reader.window().setGeometry(40, 50, 700, 520);
        reader.window().executeCommand(command::toggleToolbar);
        QVERIFY(reader.window().toolbar()->isHidden());
        const QSize size = reader.window().size();
        reader.exit();
        reader.start();
        QCOMPARE(reader.window().size(), size);
        QVERIFY(reader.window().toolbar()->isHidden());
        QVERIFY(!reader.window().menus().shellFacts().toolbarVisible);
        reader.window().executeCommand(command::toggleToolbar);
        reader.exit();
        reader.start();
        QVERIFY(!reader.window().toolbar()->isHidden());
    }

    void theOpenDialogStartsWhereItWasLastTime() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath("shelf"));
        Reader reader(folder);
        const QString book = reader.copy(testDataPath("plain/bsd_t2p.pdb"), "shelf/book.pdb");
        QStringList shownFolders;
        // Answers the next open dialog with `choice` once it shows.
        const auto answer = [&](const QString& choice) {
            QTimer::singleShot(0, [&shownFolders, choice] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog) {
                    return;
                }
                shownFolders << dialog->directory().absolutePath();
                if (choice.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(choice);
                    static_cast<QDialog*>(dialog)->accept();
                }
            });
        };
        reader.start();
        answer(book);
        reader.window().executeCommand(command::open);
        QCOMPARE(reader.bookPath(), book);
        reader.exit();

        reader.start(); // no book yet this run: where the dialog was
        answer({});
        reader.window().executeCommand(command::open);
        QCOMPARE(shownFolders.size(), 2);
        QCOMPARE(shownFolders[1], folder.filePath("shelf"));
        QVERIFY(!reader.state().bookOpen);
    }

    // A reading state that cannot be written (here a folder stands in the
    // state file's place) is said in the notice bar when the book closes,
    // and what stood there is left as it was.
    void aStateThatCannotBeWrittenIsSaidAndTheOldOneKept() {
        QTemporaryDir folder;
        Reader reader(folder);
        const QString first = reader.copy(testDataPath("plain/bsd_t2p.pdb"), "first.pdb");
        const QString second = reader.copy(testDataPath("html/gzip_conv.prc"), "second.prc");
        QVERIFY(QDir(folder.path()).mkdir("first.qvn"));
        QFile inside(folder.filePath("first.qvn/kept"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();
        reader.start(first);
        QVERIFY(reader.state().bookOpen);
        NoticeBar& bar = reader.window().view()->noticeBar();
        // The open already says that no place can be read from there.
        QCOMPARE(bar.notice(), stateNotUsedMessage(folder.filePath("first.qvn"),
                                                   makeStateFileResult(StateFileKind::Folder)));
        reader.window().openFile(second);
        QVERIFY(reader.state().bookOpen);
        QCOMPARE(bar.notice(), stateNotWrittenMessage(folder.filePath("first.qvn")));
        QVERIFY(QFileInfo(folder.filePath("first.qvn")).isDir());
        QVERIFY(QFile::exists(folder.filePath("first.qvn/kept")));
        // No temporary file is left beside it.
        QCOMPARE(QDir(folder.path()).entryList({"first.qvn.*"}, QDir::Files), QStringList());
        reader.exit();
    }

    void aFolderThatCannotBeWrittenIsNamedOnce() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath("readonly"));
        Reader reader(folder);
        const QString first = reader.copy(testDataPath("plain/bsd_t2p.pdb"), "readonly/first.pdb");
        const QString second =
            reader.copy(testDataPath("html/gzip_conv.prc"), "readonly/second.prc");
        const QString writable = reader.copy(testDataPath("html/gzip_conv.prc"), "writable.prc");
        reader.start();
        const QString lockedFolder = folder.filePath("readonly");
        if (geteuid() == 0) {
            // Root writes through any permission: stand in for the medium.
            reader.desktop().setFolderProbe([lockedFolder](const QString& f) {
                return f != lockedFolder && folderTakesNewFiles(f);
            });
        } else {
            QVERIFY(QFile::setPermissions(lockedFolder, QFile::ReadOwner | QFile::ExeOwner));
        }
        NoticeBar& bar = reader.window().view()->noticeBar();
        reader.window().openFile(writable);
        QCOMPARE(bar.notice(), QString());
        reader.window().openFile(first);
        QVERIFY(reader.state().bookOpen);
        // A bar over the page that stays until it is closed.
        QCOMPARE(bar.notice(), unwritableFolderMessage());
        QTest::qWait(informationMessageMilliseconds + 200);
        QCOMPARE(bar.notice(), unwritableFolderMessage());
        bar.dismiss();
        QCOMPARE(bar.notice(), QString());
        reader.window().openFile(second); // the same folder: said already
        QVERIFY(reader.state().bookOpen);
        QCOMPARE(bar.notice(), QString());
        reader.exit();
        QFile::setPermissions(lockedFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void theHelpBookIsFoundInAnInstalledTreeUnderAnyPrefix() {
        QTemporaryDir prefix;
        const QString program = prefix.filePath("bin/palmleaf");
        const QString data = installedDataFolder(program);
        QVERIFY2(data.startsWith(prefix.path() + "/"), qPrintable(data));
        QVERIFY(QDir().mkpath(data));
        QFile help(data + "/palmleaf_help.prc");
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        QCOMPARE(findHelpBook(program), help.fileName());
        // Beside the program, it is taken first, as in the build tree.
        QVERIFY(QDir().mkpath(prefix.filePath("bin")));
        QFile beside(prefix.filePath("bin/palmleaf_help.prc"));
        QVERIFY(beside.open(QIODevice::WriteOnly));
        beside.close();
        QCOMPARE(findHelpBook(program), beside.fileName());
    }

    void theProgramAnswersItsCommandLineWithoutADisplay() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
            environment.remove(name);
        }
        const auto run = [&](const QStringList& arguments) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(environment);
            process->start(PALMLEAF_PROGRAM, arguments);
            process->waitForFinished(20000);
            return process;
        };
        auto help = run({"--help"});
        QCOMPARE(help->exitCode(), 0);
        QVERIFY(help->readAllStandardOutput().startsWith("Usage: palmleaf [OPTION]... [BOOK]\n"));
        QCOMPARE(help->readAllStandardError(), QByteArray());

        auto version = run({"--version"});
        QCOMPARE(version->exitCode(), 0);
        QCOMPARE(version->readAllStandardOutput(), QByteArray("palmleaf " PALMLEAF_VERSION "\n"));

        auto bad = run({"--frobnicate"});
        QCOMPARE(bad->exitCode(), 2);
        QCOMPARE(bad->readAllStandardOutput(), QByteArray());
        QCOMPARE(bad->readAllStandardError(),
                 QByteArray("palmleaf: unrecognized option '--frobnicate'\n"
                            "Try 'palmleaf --help' for more information.\n"));
        QCOMPARE(run({"a.prc", "b.prc"})->exitCode(), 2);

        // Without a display, starting on a book: one line, and exit status 1.
        auto noDisplay = run({testDataPath("plain/bsd_t2p.pdb")});
        QCOMPARE(noDisplay->exitCode(), 1);
        QCOMPARE(noDisplay->readAllStandardError(),
                 QByteArray("palmleaf: no display: set DISPLAY or use palmleaf-cli render\n"));
    }

    // A shutdown, a logout or Ctrl+C ends the reader as Quit does: the
    // reading state of the open book is written.
    void terminationSignalsWriteTheReadingState_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void terminationSignalsWriteTheReadingState() {
        QFETCH(int, signal);
        QTemporaryDir folder;
        const QString book = folder.filePath("gpl.pdb");
        QVERIFY(QFile::copy(testDataPath("plain/gpl3_t2p.pdb"), book));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        environment.insert("XDG_DATA_HOME", folder.filePath("data"));
        QProcess reader;
        reader.setProcessEnvironment(environment);
        reader.start(PALMLEAF_PROGRAM, {book});
        QVERIFY(reader.waitForStarted(20000));
        // Until the window is up (the signal must find the handlers there):
        // the reader then keeps running until it is told to stop.
        QVERIFY(!reader.waitForFinished(1500));
        QVERIFY(!QFile::exists(folder.filePath("gpl.qvn")));
        QCOMPARE(::kill(static_cast<pid_t>(reader.processId()), signal), 0);
        QVERIFY(reader.waitForFinished(20000));
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 0);
        QVERIFY(QFile::exists(folder.filePath("gpl.qvn")));
    }

    // Every note the window shows is written to stderr as well, one line
    // after the program's name: here the reason a book did not open.
    void theProgramWritesItsNoticesToStderr() {
        QTemporaryDir folder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        environment.insert("XDG_DATA_HOME", folder.filePath("data"));
        QProcess reader;
        reader.setProcessEnvironment(environment);
        reader.start(PALMLEAF_PROGRAM, {folder.filePath("missing.pdb")});
        QVERIFY(reader.waitForStarted(20000));
        const QByteArray line = "palmleaf: Cannot open the book missing.pdb: the file does not "
                                "exist\n";
        QByteArray said;
        QDeadlineTimer deadline(20000);
        while (!said.contains(line) && !deadline.hasExpired() &&
               reader.state() == QProcess::Running) {
            reader.waitForReadyRead(100);
            said += reader.readAllStandardError();
        }
        ::kill(static_cast<pid_t>(reader.processId()), SIGTERM);
        QVERIFY(reader.waitForFinished(20000));
        said += reader.readAllStandardError();
        QVERIFY2(said.contains(line), said.constData());
        QCOMPARE(said.count("Cannot open the book"), 1);
    }
};

QTEST_MAIN(DesktopIntegrationTest)
#include "desktop_integration_test.moc"
