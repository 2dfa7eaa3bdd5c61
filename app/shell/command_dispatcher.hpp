#pragma once
// CommandDispatcher: the main window's command handler. Every command, from
// a menu, a shortcut, a toolbar button, the wheel or the navigation pop-up,
// arrives as its number. The ones that need the window (exit, the file
// dialog, help, the dialogs, the pop-up, the toolbar, the search with its
// progress, the recent books) are run here; the ones that only move the
// engine go to runReaderCommand (commands/reader_commands.hpp).

#include <QString>
#include <cstdint>

class QKeySequence;
class QToolBar;

namespace palmleaf::app {

class MainWindow;
struct DialogContext;

class CommandDispatcher {
  public:
    explicit CommandDispatcher(MainWindow& window) : window_(window) {}

    // Runs any command; numbers not in the table are ignored.
    void run(int32_t command);

    // Searches the book for the search settings, forward or backward from
    // the page shown, in steps with a progress dialog that can cancel (shown
    // when the search takes more than a moment). When nothing is found up to
    // the end (the start), the message offers to go on from the other end:
    // the next search of the same text in the same direction does.
    void runBookSearch(bool forward);

    // The toolbar buttons for the commands used most.
    void addToolbarButtons(QToolBar& toolbar);

  private:
    void openThroughDialog();
    void toggleToolbar();
    void showNavigationPopUp();
    // Runs the command of a dialog, or says no book is open.
    template <typename Dialog> void runDialog();

    MainWindow& window_;
};

// The Open dialog's file types, in the dialog's ";;" form: every kind of
// book the reader opens first, then each kind, and "All files" last.
QString openDialogFilter();

// A toolbar button's tip: the command's menu text without its mnemonic
// mark and dots, and its first shortcut as the desktop writes it
// ("Bookmarks (Ctrl+B)").
QString toolTipWithShortcut(const QString& text, const QKeySequence& shortcut);

} // namespace palmleaf::app
