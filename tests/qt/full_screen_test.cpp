// Full screen on the offscreen platform: F11 toggles, Escape leaves (and
// means nothing outside full screen), the menu bar hides while the
// toolbar stays as it was, so that with the toolbar hidden the page
// fills the screen, and leaving returns to a maximised window as such.

#include "app/window/full_screen.hpp"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QtTest>

using namespace palmleaf::app;

namespace {

// A window shaped like the reader's: a menu bar, a toolbar at the right
// edge and a page in the client area.
struct ReaderLikeWindow {
    QMainWindow window;
    QToolBar* toolbar = new QToolBar(&window);
    QWidget* page = new QWidget(&window);
    FullScreen* fullScreen = nullptr;

    ReaderLikeWindow() {
        window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("Open"));
        toolbar->addAction(QStringLiteral("Back"));
        window.addToolBar(Qt::RightToolBarArea, toolbar);
        window.setCentralWidget(page);
        fullScreen = new FullScreen(window);
        window.resize(500, 400);
        window.show();
    }
};

QSize screenSize(const QMainWindow& window) {
    return window.screen()->geometry().size();
}

} // namespace

class FullScreenTest : public QObject {
    Q_OBJECT
  private slots:
    void f11TogglesAndEscapeLeaves() {
        ReaderLikeWindow reader;
        QVERIFY(QTest::qWaitForWindowActive(&reader.window));
        QSignalSpy changed(reader.fullScreen, &FullScreen::changed);

        QTest::keyClick(&reader.window, Qt::Key_Escape); // outside full screen: nothing
        QVERIFY(!reader.fullScreen->isActive());
        QCOMPARE(changed.size(), 0);

        QTest::keyClick(&reader.window, Qt::Key_F11);
        QVERIFY(reader.fullScreen->isActive());
        QVERIFY(reader.window.isFullScreen());
        QVERIFY(reader.fullScreen->toggleAction()->isChecked());
        QVERIFY(reader.window.menuBar()->isHidden());
        QVERIFY(!reader.toolbar->isHidden());
        QTRY_COMPARE(reader.window.size(), screenSize(reader.window));

        QTest::keyClick(&reader.window, Qt::Key_Escape);
        QVERIFY(!reader.fullScreen->isActive());
        QVERIFY(!reader.fullScreen->toggleAction()->isChecked());
        QVERIFY(!reader.window.menuBar()->isHidden());
        QTRY_COMPARE(reader.window.size(), QSize(500, 400));

        QTest::keyClick(&reader.window, Qt::Key_F11);
        QVERIFY(reader.fullScreen->isActive());
        QTest::keyClick(&reader.window, Qt::Key_F11);
        QVERIFY(!reader.fullScreen->isActive());
        QCOMPARE(changed.size(), 4);
        QCOMPARE(changed.last().at(0).toBool(), false);
    }

    void withTheToolbarHiddenThePageFillsTheScreen() {
        ReaderLikeWindow reader;
        reader.toolbar->hide();
        reader.fullScreen->toggle();
        QTRY_COMPARE(reader.page->size(), screenSize(reader.window));
        QCOMPARE(reader.page->mapTo(&reader.window, QPoint(0, 0)), QPoint(0, 0));

        // Shown again in full screen, the toolbar takes its strip back.
        reader.toolbar->show();
        QTRY_COMPARE(reader.page->width(),
                     screenSize(reader.window).width() - reader.toolbar->width());
        QCOMPARE(reader.page->height(), screenSize(reader.window).height());
    }

    void leavingReturnsToAMaximisedWindow() {
        ReaderLikeWindow reader;
        reader.window.showMaximized();
        QVERIFY(reader.window.isMaximized());
        reader.fullScreen->toggle();
        QVERIFY(reader.window.isFullScreen());
        reader.fullScreen->leave();
        QVERIFY(reader.window.isMaximized());
        QVERIFY(!reader.window.isFullScreen());
        reader.fullScreen->leave(); // not in full screen: nothing
        QVERIFY(reader.window.isMaximized());
    }

    void followsAFullScreenMadeElsewhere() {
        ReaderLikeWindow reader;
        reader.window.menuBar()->hide(); // a menu bar hidden before stays hidden
        reader.window.showFullScreen();
        QVERIFY(reader.fullScreen->isActive());
        QVERIFY(reader.fullScreen->toggleAction()->isChecked());
        reader.window.showNormal();
        QVERIFY(!reader.fullScreen->toggleAction()->isChecked());
        QVERIFY(reader.window.menuBar()->isHidden());
    }
};

QTEST_MAIN(FullScreenTest)
#include "full_screen_test.moc"
