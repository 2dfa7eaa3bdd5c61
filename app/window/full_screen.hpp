#pragma once
// Full screen for the reader's window: F11 toggles it, Escape leaves it.
// In full screen the menu bar is hidden (the window's actions keep their
// shortcuts) and the toolbar stays as the toolbar command left it, so with
// the toolbar hidden the page fills the screen. The page follows the new
// size because the view draws afresh when it is resized. Leaving returns
// to the window's earlier state, maximised or normal. The menu bar follows
// the window's state however it changes, by these actions or by the
// window manager.

#include <QObject>

class QAction;
class QMainWindow;

namespace palmleaf::app {

class FullScreen : public QObject {
    Q_OBJECT
  public:
    explicit FullScreen(QMainWindow& window);

    bool isActive() const;
    void toggle();
    void leave();
    // "Full screen", F11, checked while active: for a menu.
    QAction* toggleAction() const { return toggle_; }

  signals:
    void changed(bool active);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow();

    QMainWindow& window_;
    QAction* toggle_ = nullptr;
    QAction* leave_ = nullptr;
    bool wasMaximized_ = false;
    bool menuBarWasVisible_ = true;
    bool active_ = false;
};

} // namespace palmleaf::app
