/*
 * Keeps two actions, the menu bar and the changed signal in step with the window's full-screen
 * state. The window itself holds that state: toggle() and leave() ask it to change, and the event
 * filter hears of changes made elsewhere. All these routes end in follow(), which can therefore
 * run more than once for one change.
 */
#include "app/window/full_screen.hpp"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace palmleaf::app {

FullScreen::FullScreen(QMainWindow& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("fullScreen"));
    toggle_ = new QAction(QStringLiteral("&Full screen"), &window);
    toggle_->setObjectName(QStringLiteral("fullScreenToggle"));
    toggle_->setShortcut(QKeySequence(Qt::Key_F11));
    toggle_->setCheckable(true);
    connect(toggle_, &QAction::triggered, this, [this] { toggle(); });
    window.addAction(toggle_);

    leave_ = new QAction(QStringLiteral("Leave full screen"), &window);
    leave_->setObjectName(QStringLiteral("fullScreenLeave"));
    leave_->setShortcut(QKeySequence(Qt::Key_Escape));
    leave_->setEnabled(false); // Escape means nothing outside full screen
    connect(leave_, &QAction::triggered, this, [this] { leave(); });
    window.addAction(leave_);

    window.installEventFilter(this);
    follow();
}

bool FullScreen::isActive() const {
    return window_.isFullScreen();
}

void FullScreen::toggle() {
    if (isActive()) {
        leave();
        return;
    }
    // Read before showFullScreen(), so that leave() knows which state to go back to.
    wasMaximized_ = window_.isMaximized();
    window_.showFullScreen();
    follow();
}

void FullScreen::leave() {
    if (!isActive()) {
        return;
    }
    if (wasMaximized_) {
        window_.showMaximized();
    } else {
        window_.showNormal();
    }
    follow();
}

bool FullScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::WindowStateChange) {
        follow();
    }
    return QObject::eventFilter(watched, event);
}

// The actions are set on each call, since triggering the checkable toggle flips its tick by
// itself. The rest runs once per change: a repeat would record the already hidden menu bar as its
// earlier state.
void FullScreen::follow() {
    const bool active = isActive();
    toggle_->setChecked(active);
    leave_->setEnabled(active);
    if (active == active_) {
        return;
    }
    active_ = active;
    if (active) {
        menuBarWasVisible_ = !window_.menuBar()->isHidden();
        window_.menuBar()->hide();
    } else {
        window_.menuBar()->setVisible(menuBarWasVisible_);
    }
    emit changed(active);
}

} // namespace palmleaf::app
