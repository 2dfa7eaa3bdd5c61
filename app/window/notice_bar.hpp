#pragma once
// The notice bar: a note along the top of the view that stays until its
// close button (or Escape, in the view's window) closes it, for what the
// reader must not miss (a book that did not open, the book's folder takes
// no reading state, a reading state could not be written), where the
// information message would be gone after two seconds. A new notice
// replaces the one shown. Escape closes the bar before it means anything
// else (leaving full screen).

#include <QFrame>

class QKeyEvent;
class QLabel;
class QToolButton;

namespace palmleaf::app {

class NoticeBar : public QFrame {
    Q_OBJECT
  public:
    explicit NoticeBar(QWidget* view);

    void showNotice(const QString& text);
    // The notice shown now; empty when the bar is closed.
    QString notice() const;
    // Presses the close button.
    void dismiss();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();
    // Whether a key event is Escape meant for this bar: one sent to a
    // widget of the view's window (or to that window itself).
    bool isEscapeForBar(QObject* receiver, const QKeyEvent& key) const;

    QLabel* text_ = nullptr;
    QToolButton* close_ = nullptr;
};

} // namespace palmleaf::app
