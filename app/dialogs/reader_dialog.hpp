#pragma once
// The one dialog base. Each dialog gives two hooks: initialise (before it
// is shown) and okToExit (given the number of the button pressed, whether
// the dialog may close). Cancel closes without asking. Controls and
// buttons are known by their numbers (object names "control<N>"), so tests
// and the dialogs find them the same way.

#include <QDialog>

class QDialogButtonBox;
class QFormLayout;
class QPushButton;
class QVBoxLayout;

namespace palmleaf {
struct ReaderState;
}

namespace palmleaf::app {

class ReaderAppUi;
class ReaderView;

inline constexpr int buttonCancel = 0;
inline constexpr int buttonOk = 1;

class ReaderDialog : public QDialog {
    Q_OBJECT
  public:
    // A dialog over window, whose view shows what it does.
    ReaderDialog(ReaderAppUi& window, const QString& title);

    // Runs the dialog modally: initialise, then the event loop until a
    // button lets it close or it is cancelled. True when it closed through
    // a button other than cancel.
    bool run();
    // Presses the button with that number, as a user would.
    void press(int button);
    QPushButton* button(int number) const;

  protected:
    virtual void initialise() = 0;
    virtual bool okToExit(int button) = 0;

    QVBoxLayout& body() { return *body_; }
    // Adds a button with a number; the first one added is the default.
    QPushButton* addButton(int number, const QString& text);
    void addCancelButton(const QString& text);
    ReaderAppUi& window() { return window_; }
    ReaderView& view() { return view_; }
    ReaderState& state();

    // Names a control by its number.
    static void number(QWidget& control, int controlNumber);

  private:
    ReaderAppUi& window_;
    ReaderView& view_;
    QVBoxLayout* body_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace palmleaf::app
