/*
 * Ties the main window to what is kept between sessions: settings, the recent books and the
 * desktop's own recent files list. The constructor restores the saved look, makes the menus and
 * popup, connects the window's signals and then applies the saved reading defaults. After that the
 * signals drive the work: an open updates the recent lists, a reading choice becomes the new
 * default, and closing saves the window settings. A book picked in the recent menu or popup goes
 * back to the window's openFile.
 */
#include "app/desktop/desktop_integration.hpp"

#include "app/commands/resources.hpp"
#include "app/core/book_text_codec.hpp"
#include "app/core/command_line.hpp"
#include "app/core/desktop_settings.hpp"
#include "app/core/reader_document.hpp"
#include "app/desktop/recent_books_popup.hpp"
#include "app/desktop/typesetting_menu.hpp"
#include "app/desktop/xdg_recent_files.hpp"
#include "app/shell/main_window.hpp"
#include "app/shell/reader_menus.hpp"
#include "app/window/full_screen.hpp"
#include "app/window/reader_view.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"
#include "store/open_result.hpp"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QToolBar>

namespace palmleaf::app {

// Decides what the recent list does with a failed open: Damaged keeps the book with a damage mark,
// NotKept leaves it out, and Refused, for the kinds not named here, keeps it with its reason but
// no mark.
FailedOpen failedOpenKept(OpenKind kind) {
    switch (kind) {
    case OpenKind::Empty:
    case OpenKind::TooShort:
    case OpenKind::TooLarge:
    case OpenKind::DamagedRecordList:
    case OpenKind::DamagedHeader:
        return FailedOpen::Damaged;
    case OpenKind::Opened:
    case OpenKind::PathTooLong:
    case OpenKind::Missing:
    case OpenKind::Folder:
    case OpenKind::NotAFile:
    case OpenKind::TextFile:
    case OpenKind::HtmlFile:
    case OpenKind::NotABookName:
        return FailedOpen::NotKept;
    default:
        return FailedOpen::Refused;
    }
}

DesktopIntegration::DesktopIntegration(MainWindow& window)
    : QObject(&window), window_(window), xdgRecentFilesPath_(xdgRecentFilesPath()) {
    setObjectName(QStringLiteral("desktopIntegration"));
    (void)restoreWindowGeometry(settings_, window);
    window.toolbar()->setVisible(savedToolbarVisible(settings_));

    recentMenu_ = new RecentBooksMenu(recent_, &window);
    connect(recentMenu_, &RecentBooksMenu::bookChosen, &window, &MainWindow::openFile);
    recentBooksPopup_ = new RecentBooksPopup(&window);
    connect(recentBooksPopup_, &RecentBooksPopup::bookChosen, &window, &MainWindow::openFile);
    fullScreen_ = new FullScreen(window);
    typesetting_ = new TypesettingMenu(window, settings_);
    addMenus();
    connect(&window, &MainWindow::bookOpened, this, &DesktopIntegration::afterOpen);
    connect(&window, &MainWindow::characterSetChosen, this,
            &DesktopIntegration::afterCharacterSetChoice);
    connect(&window, &MainWindow::recentBooksWanted, this, &DesktopIntegration::showRecentBooks);
    connect(&window, &MainWindow::closing, this, &DesktopIntegration::saveSettings);
    connect(&window, &MainWindow::readingChosen, this, &DesktopIntegration::keepReadingChoice);
    // Starts from the settings in force and replaces only the reading defaults, so that applying
    // them leaves the rest as it was.
    ReaderSettings reading = readerSettings(window.state());
    reading.readingDefaults = savedReadingDefaults(settings_);
    (void)applySettings(window.state(), reading);
}

void DesktopIntegration::addMenus() {
    // The window refills its panes just before they open; these items go in
    // after it, so they come back each time.
    if (QMenu* file = window_.menus().menuOfPane(paneFile)) {
        connect(file, &QMenu::aboutToShow, this, [this, file] {
            QAction* open = window_.menus().commandAction(command::open);
            const QList<QAction*> items = file->actions();
            const qsizetype at = items.indexOf(open);
            // A null position appends. With open at index 0 of 5 items the menu goes before item
            // 1; with open last, or absent (index -1), it goes at the end.
            file->insertMenu(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr,
                             recentMenu_);
        });
    }
    if (QMenu* view = window_.menus().menuOfPane(paneView)) {
        connect(view, &QMenu::aboutToShow, this, [this, view] {
            view->addSeparator();
            view->addMenu(typesetting_->typesettingMenu());
            view->addMenu(typesetting_->hyphenationMenu());
            view->addAction(fullScreen_->toggleAction());
        });
    }
}

void DesktopIntegration::afterOpen(const QString& path) {
    const ReaderState& state = window_.state();
    // A failed open may have put the previous book back: only the book
    // asked for counts as opened.
    if (!state.bookOpen || state.bookPath.view() != enginePath(path)) {
        const ReaderDocument& document = window_.document();
        const FailedOpen kept = failedOpenKept(document.failure().kind);
        // The failure counts only when it belongs to this very path, so a reason left by another
        // open is not put on this book.
        if (document.failedBookPath() == path && kept != FailedOpen::NotKept) {
            recent_.addFailed(path, QString::fromUtf8(openResultText(document.failure()).c_str()),
                              kept == FailedOpen::Damaged);
        }
        return;
    }
    recent_.add(path, bookTitle(state));
    if (!xdgRecentFilesPath_.isEmpty()) {
        (void)addToXdgRecentFiles(xdgRecentFilesPath_, path);
    }
    const QString message =
        notice_.messageFor(QFile::decodeName(QByteArray(state.statePath.c_str())));
    if (!message.isEmpty()) {
        window_.view()->showNotice(message);
    }
}

void DesktopIntegration::afterCharacterSetChoice() {
    const ReaderState& state = window_.state();
    if (state.bookOpen) {
        // Filed under the path the book was opened by, the same key recent_.add was given.
        recent_.retitle(window_.document().openedBookPath(), bookTitle(state));
    }
}

void DesktopIntegration::showRecentBooks() {
    const ReaderState& state = window_.state();
    // openedBookPath keeps the last book that opened even when none is open now, so bookOpen
    // decides whether it is used.
    const QString open = state.bookOpen ? window_.document().openedBookPath() : QString();
    recentBooksPopup_->setEntries(recentBookEntries(open, bookTitle(state), recent_.books()));
    auto* label = window_.findChild<QWidget*>(QStringLiteral("titleLabel"));
    if (label && label->isVisible()) {
        recentBooksPopup_->popup(label->mapToGlobal(QPoint(0, label->height())));
    } else {
        ReaderView* view = window_.view();
        // Lines up the right edges: a view 800 wide and a popup 300 wide give x 500, 10 below the
        // view's top.
        recentBooksPopup_->popup(
            view->mapToGlobal(QPoint(view->width() - recentBooksPopup_->sizeHint().width(), 10)));
    }
}

// Makes the typeface, size and colours now in force the defaults, both stored for later runs and
// applied to the engine state for this one.
void DesktopIntegration::keepReadingChoice() {
    ReaderState& state = window_.state();
    ReaderSettings reading = readerSettings(state);
    reading.readingDefaults = {state.fontName, state.fontSize, state.textColour,
                               state.backgroundColour};
    saveReadingDefaults(settings_, reading.readingDefaults);
    (void)applySettings(state, reading);
}

void DesktopIntegration::saveSettings() {
    // isHidden asks about the toolbar itself; isVisible is also false while the window is not
    // shown, which would save a shown toolbar as hidden.
    saveWindowSettings(settings_, window_, !window_.toolbar()->isHidden());
}

// With continueLast set, a path on the command line is ignored.
QString bookToStartWith(const CommandLine& line) {
    if (!line.continueLast) {
        return line.bookPath;
    }
    // Made without names, so the application's organisation and application names must be set
    // before this call.
    QSettings settings;
    return RecentBooks(settings).lastReadable();
}

} // namespace palmleaf::app
