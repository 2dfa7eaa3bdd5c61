#pragma once
// MainWindow: the main window. It holds the menu bar, the toolbar at the
// right edge with the title label and the page label, and the ReaderView
// in the client area; it opens books (from the command line, the file
// dialog, the help command or a drop) and shows the help. Its roles are
// parts of their own: the command dispatcher runs every command, the menus
// build and update the menu bar, the key handler takes every key (the view
// takes no focus). What the desktop adds (recent books, the kept size, full
// screen) follows the window's signals.

#include "app/dialogs/search_entry.hpp"
#include "app/shell/command_dispatcher.hpp"
#include "app/shell/key_handler.hpp"
#include "app/shell/reader_menus.hpp"

#include <QMainWindow>
#include <QString>
#include <memory>

class QLabel;
class QToolBar;

namespace palmleaf {
struct ReaderState;
}

namespace palmleaf::app {

class BackgroundPagination;
class ExactPagesShown;
class HelpWindow;
class ReaderDocument;
class ReaderView;
class StateSaver;
class TitleLabel;
struct DialogContext;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // The window over state, for the book document opens.
    MainWindow(ReaderState& state, ReaderDocument& document);
    ~MainWindow() override;

    // Second-phase construction: menus, toolbar, the view, the size.
    void setUpWindow();

    // The open-file operation: the document opens the book, then the window
    // shows it.
    void openFile(const QString& path);
    // After an open: the page or start-up screen at once, the window title
    // and the title label.
    void refreshAfterOpen();
    // The window title and the title label: the book's title as its
    // encoding reads it now (again after a character-set choice).
    void showBookTitle();
    // Runs a command (commands()); numbers it does not know are ignored.
    void executeCommand(int32_t command);
    // Sets the page label from the engine state (after every drawing), and
    // the actions' flags with it.
    void updatePageLabel();

    // Where the help command looks; the program's own place by default.
    void setHelpBookPath(const QString& path) { helpBookPath_ = path; }
    QString helpBookPathInUse() const;
    // The help command: the help book in its own window, the book being
    // read left open; when the help book cannot be opened, the message.
    void showHelp();
    // The help's window once the help has been asked for, else null.
    HelpWindow* helpWindow() const { return helpWindow_; }

    ReaderState& state() const { return state_; }
    ReaderDocument& document() const { return document_; }
    ReaderView* view() const { return view_; }
    QToolBar* toolbar() const { return toolbar_; }
    CommandDispatcher& commands() { return commands_; }
    ReaderMenus& menus() { return menus_; }
    KeyHandler& keys() { return keys_; }
    // What the user typed to search for, for every book of the run.
    SearchEntry& searchEntry() { return searchEntry_; }
    // The exact page numbers, worked out in the background.
    BackgroundPagination& pagination() const { return *pagination_; }
    // What a dialog over this window works on.
    DialogContext dialogContext();

  signals:
    // The open-file operation for path is done (whether or not it opened).
    void bookOpened(const QString& path);
    // A character set was chosen: the title reads anew.
    void characterSetChosen();
    // The recent books are asked for (their command, the title label).
    void recentBooksWanted();
    // The window closes or goes: what is kept of it is to be saved.
    void closing();
    // A command chose the text size, the typeface or the colours of the
    // book shown (choosesReading).
    void readingChosen();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The mouse's side buttons, anywhere a control leaves them: Back and
    // Forward, as in every desktop reader.
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildToolbar();
    // Says, once for each opening of a book, that some of its text records
    // could not be read, when the background check found any.
    void tellDamage();

    ReaderState& state_;
    ReaderDocument& document_;
    CommandDispatcher commands_;
    ReaderMenus menus_;
    KeyHandler keys_;
    ReaderView* view_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    TitleLabel* titleLabel_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QString helpBookPath_;
    HelpWindow* helpWindow_ = nullptr;
    BackgroundPagination* pagination_ = nullptr;
    StateSaver* stateSaver_ = nullptr; // writes the reading state soon after it changes
    QString damageToldFor_;            // the book whose damage is told since it opened
    // What the engine state's jumps ask for the exact pages.
    std::unique_ptr<ExactPagesShown> exactPages_;
    SearchEntry searchEntry_;
};

} // namespace palmleaf::app
