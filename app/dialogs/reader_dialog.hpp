#pragma once
// The one dialog base. Each dialog gives two hooks: initialise (before it
// is shown) and exitAllowed (given the number of the button pressed, whether
// the dialog may close). Cancel closes without asking. Controls and
// buttons are known by their numbers (object names "control<N>"), so tests
// and the dialogs find them the same way.

#include <QDialog>
#include <functional>

class QDialogButtonBox;
class QFormLayout;
class QPushButton;
class QVBoxLayout;

namespace palmleaf {
struct ReaderState;
}

namespace palmleaf::app {

class BackgroundPagination;
class ReaderView;
class SearchEntry;

// What the dialogs work on, as the main window gives it: the engine state,
// the view (whose surface they act through, and which shows their notes),
// the exact page numbers, what was typed to search for and how the search
// of it runs, and the window they are shown over.
struct DialogContext {
    ReaderState& state;
    ReaderView& view;
    BackgroundPagination& pagination;
    SearchEntry& search;
    std::function<void()> searchForward;
    QWidget* parent = nullptr;
};

inline constexpr int buttonCancel = 0;
inline constexpr int buttonOk = 1;

class ReaderDialog : public QDialog {
    Q_OBJECT
  public:
    ReaderDialog(const DialogContext& context, const QString& title);

    // Runs the dialog modally: initialise, then the event loop until a
    // button lets it close or it is cancelled. True when it closed through
    // a button other than cancel.
    bool run();
    // Presses the button with that number, as a user would.
    void press(int button);
    QPushButton* button(int number) const;

  protected:
    virtual void initialise() = 0;
    virtual bool exitAllowed(int button) = 0;

    QVBoxLayout& body() { return *body_; }
    // Adds a button with a number; the first one added is the default.
    QPushButton* addButton(int number, const QString& text);
    void addCancelButton(const QString& text);
    const DialogContext& context() const { return context_; }
    ReaderView& view() { return context_.view; }
    ReaderState& state() { return context_.state; }

    // Names a control by its number.
    static void number(QWidget& control, int controlNumber);

  private:
    DialogContext context_;
    QVBoxLayout* body_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace palmleaf::app
