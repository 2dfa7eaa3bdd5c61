#pragma once
// What the reader's window does to be at home on the desktop, beyond what
// the handheld's design gives it, kept in one unit so that the window's own
// code stays as the design has it. Made by the framework once the window
// is set up, it follows what the window signals; it
// - restores the window's geometry and the toolbar's visibility from the
//   settings, and saves them when the window asks (as it closes or goes);
// - adds File > Recent books, View > Full screen (F11; Escape leaves) and
//   View > Typesetting and Hyphenation language (typesetting_menu.hpp);
// - after each open that got the book open: puts it first among the
//   recent books and into the desktop's recently-used file, and says once
//   per folder when the book's folder cannot be written (its reading state
//   would be lost at close); after an open of a book file that did not
//   open, keeps it first among the recent books with why; after a
//   character-set choice, keeps the title as it reads now;
// - shows the recent books for their command and the title label;
// - gives a book without a reading-state file the text size, typeface and
//   colours chosen last (desktop_settings.hpp), and keeps each new choice.

#include "app/desktop/recent_books_list.hpp"
#include "app/desktop/unwritable_folder.hpp"

#include <QObject>
#include <QSettings>
#include <QString>

namespace palmleaf {
enum class OpenKind;
}

namespace palmleaf::app {

class FullScreen;
class MainWindow;
class RecentBooksPopup;
class TypesettingMenu;
struct CommandLine;

// Whether a book that did not open is kept among the recent books: not
// when there was no book file to speak of (nothing at the path, a folder,
// a device, a text or HTML file); as damaged when the file was found
// damaged; else as refused (a protected book, another kind of database).
enum class FailedOpen { NotKept, Damaged, Refused };
FailedOpen failedOpenKept(OpenKind kind);

class DesktopIntegration : public QObject {
    Q_OBJECT
  public:
    explicit DesktopIntegration(MainWindow& window);

    // After the open-file operation for path.
    void afterOpen(const QString& path);
    // After a character-set choice: the open book's title as it reads now
    // among the recent books.
    void afterCharacterSetChoice();
    // The recent books pop-up, under the title label (or at the view's top-right
    // corner when the toolbar is hidden).
    void showRecentBooks();
    // Window geometry and toolbar into the settings.
    void saveSettings();
    // The open book's text size, typeface and colours become what a book
    // without a state file opens with, now and in later runs.
    void keepReadingChoice();

    RecentBooks& recentBooks() { return recent_; }
    FullScreen& fullScreen() { return *fullScreen_; }
    RecentBooksPopup& recentBooksPopup() { return *recentBooksPopup_; }
    RecentBooksMenu& recentBooksMenu() { return *recentMenu_; }
    TypesettingMenu& typesettingMenu() { return *typesetting_; }

    // Where the desktop's recently-used list is kept; tests point it
    // elsewhere. Empty: not written.
    void setXdgRecentFilesPath(const QString& path) { xdgRecentFilesPath_ = path; }
    // How folders are tried for writing; tests stand in for a read-only one.
    void setFolderProbe(UnwritableFolderNotice::Probe probe) {
        notice_ = UnwritableFolderNotice(std::move(probe));
    }

  private:
    void addMenus();

    MainWindow& window_;
    QSettings settings_;
    RecentBooks recent_{settings_};
    RecentBooksMenu* recentMenu_ = nullptr;
    RecentBooksPopup* recentBooksPopup_ = nullptr;
    FullScreen* fullScreen_ = nullptr;
    TypesettingMenu* typesetting_ = nullptr;
    UnwritableFolderNotice notice_;
    QString xdgRecentFilesPath_;
};

// The book the reader starts on: the one named on the command line, or for
// --continue the newest recent book that is still there (empty when there
// is none).
QString bookToStartWith(const CommandLine& line);

} // namespace palmleaf::app
