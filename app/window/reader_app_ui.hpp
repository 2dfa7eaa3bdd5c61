#pragma once
// ReaderAppUi: the main window. It holds the menu bar built from the
// resources (panes initialised just before they open), the toolbar at the
// right edge with the title label (control 4097, a CTovelinCtLabel) and the
// page label (control 4096), and the ReaderView in the client area. It
// receives every key (the view takes no focus), runs the commands, opens
// books (from the command line, the file dialog, the help command or a
// drop) and remembers its size between runs.

#include "app/commands/menu_panes.hpp"
#include "app/dialogs/search_entry.hpp"

#include <QMainWindow>
#include <QString>
#include <map>
#include <memory>

class QLabel;
class QMenu;
class QAction;
class QToolBar;

namespace palmleaf {
struct ReaderState;
}

namespace palmleaf::app {

class BackgroundPagination;
class ReaderDocument;
class ExactPagesShown;

class ReaderView;
class CTovelinCtLabel;
class DesktopIntegration;
class HelpWindow;

class ReaderAppUi : public QMainWindow {
    Q_OBJECT
  public:
    // The window over state, for the book document opens.
    ReaderAppUi(ReaderState& state, ReaderDocument& document);
    ~ReaderAppUi() override;

    // Second-phase construction: menus, toolbar, the view, the saved size.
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
    // The command handler; numbers it does not know are ignored.
    void executeCommand(int32_t command);
    // The key handler: page keys on key presses only.
    void handlePageKey(int key);
    // End: the last page of the book.
    void goToLastPage();
    // The search of text found nothing up to the end (direction 1) or the
    // start (-1): the next one of the same text that way goes on from the
    // other end. An empty text withdraws the offer.
    void offerSearchWrap(const QByteArray& text, int direction) {
        wrapText_ = text;
        wrapDirection_ = direction;
    }
    bool searchWrapOffered(const QByteArray& text, int direction) const {
        return !text.isEmpty() && text == wrapText_ && direction == wrapDirection_;
    }
    // What the user typed to search for, for every book of the run.
    SearchEntry& searchEntry() { return searchEntry_; }

    // The custom-control factory: a CTovelinCtLabel for type 256, else none.
    QWidget* createCustomControl(int type);
    // Applies the rules of the pane to its menu; for menus and pop-ups alike.
    void initMenuPane(int pane);
    // Sets the page label from the engine state (after every drawing).
    void updatePageLabel();

    ReaderState& state() const { return state_; }
    ReaderDocument& document() const { return document_; }
    ReaderView* view() const { return view_; }
    QToolBar* toolbar() const { return toolbar_; }
    QMenu* menuOfPane(int pane) const;
    // The window's action for a command of the resources, or null.
    QAction* commandAction(int32_t command) const;
    ShellFacts shellFacts() const;

    // Where the help command looks; the program's own place by default.
    void setHelpBookPath(const QString& path) { helpBookPath_ = path; }
    QString helpBookPathInUse() const;
    // The help command: the help book in its own window, the book being
    // read left open; when the help book cannot be opened, the message.
    void showHelp();
    // The help's window once the help has been asked for, else null.
    HelpWindow* helpWindow() const { return helpWindow_; }

    // Recent books, full screen, the task list and the kept settings.
    DesktopIntegration* desktop() const { return desktop_; }
    // The exact page numbers, worked out in the background.
    BackgroundPagination& pagination() const { return *pagination_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildMenus();
    void buildToolbar();
    QMenu* buildPane(int pane);
    void fillPane(int pane);
    void applyPaneFlags();
    void saveWindowSize();

    ReaderState& state_;
    ReaderDocument& document_;
    ReaderView* view_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    CTovelinCtLabel* titleLabel_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    std::map<int, QMenu*> menus_;
    std::map<int32_t, QAction*> actions_;
    std::vector<Typeface> typefaces_;
    // The family the typeface in use is drawn in, and the name it is for.
    mutable std::string shownAsFor_;
    mutable std::string shownAs_;
    QString helpBookPath_;
    HelpWindow* helpWindow_ = nullptr;
    DesktopIntegration* desktop_ = nullptr;
    BackgroundPagination* pagination_ = nullptr;
    // What the engine state's jumps ask for the exact pages.
    std::unique_ptr<ExactPagesShown> exactPages_;
    QByteArray wrapText_;
    int wrapDirection_ = 0;
    SearchEntry searchEntry_;
};

} // namespace palmleaf::app
