// Settings that survive a run: the window's geometry (not a full-screen
// one), the toolbar's visibility, the open dialog's last folder and what a
// new book opens with, and stored values that no longer fit passed over.

#include "app/core/desktop_settings.hpp"

#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <utility>

using namespace palmleaf::app;

// Checks the desktop settings by writing them through one QSettings object and reading them back,
// in most cases through another, as a later run of the program would. Every object opens the same
// ini file in a temporary folder that lives as long as the test class. Qt Test calls the private
// slots one after another on one instance, so the file is shared state and is emptied before each
// test. The window tests show real windows and wait for the platform to apply each size or state
// before saving it.
class DesktopSettingsTest : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;

    // Each call opens the file anew. A temporary from settings() is destroyed at the end of its
    // statement, and the QSettings destructor writes pending changes out, so the next statement
    // finds them on disk.
    std::unique_ptr<QSettings> settings() {
        return std::make_unique<QSettings>(folder_.filePath("palmleaf.conf"), QSettings::IniFormat);
    }

  private slots:
    // Qt Test runs init() before every test, so no test sees values left by the one before.
    void init() { settings()->clear(); }

    void theReadingDefaultsComeBackAndUnsoundOnesArePassedOver() {
        const palmleaf::ReadingDefaults fresh = savedReadingDefaults(*settings());
        QCOMPARE(fresh.fontSize, 14);
        QVERIFY(fresh.fontName.empty());
        QCOMPARE(fresh.textColour, 0x000000u);
        QCOMPARE(fresh.backgroundColour, 0xffffffu);

        palmleaf::ReadingDefaults chosen;
        chosen.fontName.assign("DejaVu Serif");
        chosen.fontSize = 18;
        // Colours in memory hold blue in the high byte, while the file holds the usual red-first
        // text: 0x36465b is stored as "#5b4636".
        chosen.textColour = 0x36465b; // blue 0x36, green 0x46, red 0x5b
        chosen.backgroundColour = 0xd8ecf4;
        saveReadingDefaults(*settings(), chosen);
        QCOMPARE(settings()->value("newBooks/textColour").toString(), QString("#5b4636"));
        QVERIFY(savedReadingDefaults(*settings()) == chosen);

        // Each unsound value falls back alone; half a colour pair is none.
        const struct {
            const char* key;
            QVariant value;
        } unsound[] = {
            {"newBooks/textSize", 9},          {"newBooks/textSize", 23},
            {"newBooks/textSize", "large"},    {"newBooks/typeface", QString(40, QLatin1Char('x'))},
            {"newBooks/textColour", "#12345"}, {"newBooks/backgroundColour", "white"}};
        for (const auto& [key, value] : unsound) {
            // Saving the sound set again repairs the key spoiled in the previous round, so just
            // one value is bad at a time.
            saveReadingDefaults(*settings(), chosen);
            settings()->setValue(key, value);
            const palmleaf::ReadingDefaults read = savedReadingDefaults(*settings());
            const QString name = QString::fromLatin1(key);
            QCOMPARE(read.fontSize, name.endsWith("textSize") ? 14 : 18);
            QCOMPARE(read.fontName.empty(), name.endsWith("typeface"));
            // Either colour key being bad resets both: a bad background also turns the text back
            // to black.
            const bool colours = name.endsWith("Colour");
            QCOMPARE(read.textColour, colours ? 0x000000u : chosen.textColour);
            QCOMPARE(read.backgroundColour, colours ? 0xffffffu : chosen.backgroundColour);
        }
    }

    void windowGeometryAndToolbarComeBack() {
        {
            // The inner scope destroys window and settings before the reading half, so the values
            // come from what was stored and not from a live object.
            QMainWindow window;
            window.setGeometry(70, 80, 640, 480);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto stored = settings();
            saveWindowSettings(*stored, window, false);
        }
        auto stored = settings();
        QMainWindow again;
        QVERIFY(restoreWindowGeometry(*stored, again));
        QCOMPARE(again.size(), QSize(640, 480));
        QVERIFY(!savedToolbarVisible(*stored));
    }

    // Saving the window as it was saved writes nothing: the settings file
    // would otherwise be written and flushed to the disk at every exit.
    void savingTheSameWindowAgainLeavesTheFile() {
        QMainWindow window;
        window.setGeometry(70, 80, 640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString path = folder_.filePath("palmleaf.conf");
        // Inode and modification time in nanoseconds: a file replaced by a new one changes the
        // first, one rewritten in place the second. A failed stat gives {0, 0}, which the check of
        // saved.first rules out.
        const auto identity = [&path] {
            struct stat status {};
            return ::stat(path.toLocal8Bit().constData(), &status) == 0
                       ? std::pair{status.st_ino,
                                   status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec}
                       : std::pair<ino_t, long long>{};
        };
        saveWindowSettings(*settings(), window, true);
        const auto saved = identity();
        QVERIFY(saved.first != 0);
        QTest::qWait(50); // a new write would have a later time
        saveWindowSettings(*settings(), window, true);
        QCOMPARE(identity(), saved);
        // One changed value must reach the file, or a save that never wrote at all would pass the
        // comparison above.
        saveWindowSettings(*settings(), window, false);
        QVERIFY(identity() != saved);
        QVERIFY(!savedToolbarVisible(*settings()));
    }

    void aWindowInFullScreenComesBackAsTheWindowItWas() {
        QMainWindow window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A size other than the first one shown, so that 320 x 240 coming back proves the last
        // windowed size was kept.
        window.resize(320, 240);
        QTRY_COMPARE(window.size(), QSize(320, 240));
        window.showFullScreen();
        // Going full screen may take effect later; saving before the size changes would test an
        // ordinary window.
        QTRY_VERIFY(window.size() != QSize(320, 240));
        auto stored = settings();
        saveWindowSettings(*stored, window, true);
        QMainWindow again;
        QVERIFY(restoreWindowGeometry(*stored, again));
        QVERIFY(!(again.windowState() & Qt::WindowFullScreen));
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.size(), QSize(320, 240));
        QVERIFY(!again.isFullScreen());
    }

    void nothingOrNonsenseStoredGivesTheDefaults() {
        auto stored = settings();
        QMainWindow window;
        QVERIFY(!restoreWindowGeometry(*stored, window));
        QVERIFY(savedToolbarVisible(*stored));
        QCOMPARE(lastOpenFolder(*stored), QString());
        // Bytes that are present but unreadable must be refused just as a missing value is.
        stored->setValue("window/geometry", QByteArray("not a geometry"));
        QVERIFY(!restoreWindowGeometry(*stored, window));
    }

    void theOpenDialogsFolderIsKeptWhileItIsAFolder() {
        auto stored = settings();
        QVERIFY(QDir(folder_.path()).mkpath("books/sub"));
        // The book itself is never created: the folder is taken from the path, and only the folder
        // has to exist.
        rememberOpenFolder(*stored, folder_.filePath("books/sub/a.prc"));
        QCOMPARE(lastOpenFolder(*stored), folder_.filePath("books/sub"));
        rememberOpenFolder(*stored, QString()); // a cancelled dialog changes nothing
        QCOMPARE(lastOpenFolder(*stored), folder_.filePath("books/sub"));
        // The stored value stays as it was; the folder's existence is judged on reading, so a
        // deleted one gives an empty string.
        QVERIFY(QDir(folder_.filePath("books/sub")).removeRecursively());
        QCOMPARE(lastOpenFolder(*stored), QString());
    }
};

QTEST_MAIN(DesktopSettingsTest)
#include "desktop_settings_test.moc"
