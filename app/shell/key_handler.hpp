#pragma once
// KeyHandler: the window's keys. The view takes no focus, so every key
// reaches the window, which hands it here: the page keys (and Space,
// Shift+Space and Backspace, as in every reader) turn and jump through the
// engine's key rules; End goes to the last page, by the exact pages once
// they are known.

class QKeyEvent;

namespace palmleaf::app {

class MainWindow;

class KeyHandler {
  public:
    explicit KeyHandler(MainWindow& window) : window_(window) {}

    // Handles a key press; false for a key that is not the reader's.
    bool keyPressed(const QKeyEvent& event);
    // A page key (Qt's key code) as the engine's key rules take it.
    void pageKey(int key);
    // End: the last page of the book.
    void goToLastPage();

  private:
    MainWindow& window_;
};

} // namespace palmleaf::app
