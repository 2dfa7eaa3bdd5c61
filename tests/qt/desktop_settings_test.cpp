// Settings that survive a run: the window's geometry (not a full-screen
// one), the toolbar's visibility and the open dialog's last folder, and
// stored values that no longer fit passed over.

#include "app/core/desktop_settings.hpp"

#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace palmleaf::app;

class DesktopSettingsTest : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;

    std::unique_ptr<QSettings> settings() {
        return std::make_unique<QSettings>(folder_.filePath("palmleaf.conf"), QSettings::IniFormat);
    }

  private slots:
    void init() { settings()->clear(); }

    void windowGeometryAndToolbarComeBack() {
        {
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

    void aWindowInFullScreenComesBackAsTheWindowItWas() {
        QMainWindow window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(320, 240);
        QTRY_COMPARE(window.size(), QSize(320, 240));
        window.showFullScreen();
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
        stored->setValue("window/geometry", QByteArray("not a geometry"));
        QVERIFY(!restoreWindowGeometry(*stored, window));
    }

    void theOpenDialogsFolderIsKeptWhileItIsAFolder() {
        auto stored = settings();
        QVERIFY(QDir(folder_.path()).mkpath("books/sub"));
        rememberOpenFolder(*stored, folder_.filePath("books/sub/a.prc"));
        QCOMPARE(lastOpenFolder(*stored), folder_.filePath("books/sub"));
        rememberOpenFolder(*stored, QString()); // a cancelled dialog changes nothing
        QCOMPARE(lastOpenFolder(*stored), folder_.filePath("books/sub"));
        QVERIFY(QDir(folder_.filePath("books/sub")).removeRecursively());
        QCOMPARE(lastOpenFolder(*stored), QString());
    }
};

QTEST_MAIN(DesktopSettingsTest)
#include "desktop_settings_test.moc"
