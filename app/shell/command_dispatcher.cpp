/*
 * Carries out numbered commands for the main window. A case in run that returns has finished its
 * work here, through window_; a case that breaks, and a number without a case, goes on to
 * runReaderCommand on the view's surface. Searching has state that outlasts one command: the
 * characters typed are encoded into the engine's search text before the search, and the wrap offer
 * one search leaves decides where the next begins. The dispatcher holds nothing but the window
 * reference, through which it reaches the engine state, view, menus and toolbar.
 */
#include "app/shell/command_dispatcher.hpp"

#include "app/commands/colour_schemes.hpp"
#include "app/commands/reader_commands.hpp"
#include "app/commands/resources.hpp"
#include "app/core/desktop_settings.hpp"
#include "app/core/reader_document.hpp"
#include "app/dialogs/dialog_rules.hpp"
#include "app/dialogs/reader_dialogs.hpp"
#include "app/dialogs/search_entry.hpp"
#include "app/shell/main_window.hpp"
#include "app/shell/reader_menus.hpp"
#include "app/window/reader_view.hpp"
#include "app/window/view_input.hpp"
#include "book_open.hpp"
#include "layout/paging.hpp"
#include "markup/guide.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"
#include "surface/drawing_surface.hpp"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSettings>
#include <QToolBar>

namespace palmleaf::app {

namespace {

// The folder the file dialog starts in: that of the last book opened, made
// if it is gone; before any book this run, the one the dialog showed last;
// else the home folder.
QString openDialogFolder(const ReaderDocument& document) {
    const QString folder = QFileInfo(document.openedBookPath()).absolutePath();
    // The size test passes over the root folder: a book at "/a.prc" gives "/", one character, and
    // the choice moves on to the remembered folder. mkpath also succeeds when the folder already
    // exists.
    if (!document.openedBookPath().isEmpty() && folder.size() >= 2 && QDir().mkpath(folder)) {
        return folder;
    }
    if (const QString last = lastOpenFolder(QSettings()); !last.isEmpty()) {
        return last;
    }
    QDir().mkpath(QDir::homePath());
    return QDir::homePath();
}

} // namespace

void CommandDispatcher::openThroughDialog() {
    const QString path =
        QFileDialog::getOpenFileName(&window_, QStringLiteral("Open book"),
                                     openDialogFolder(window_.document()), openDialogFilter());
    // The path is empty when the user cancels, and then neither the settings nor the open book
    // change. The folder is remembered before the book is opened, whatever comes of opening it.
    if (!path.isEmpty()) {
        QSettings settings;
        rememberOpenFolder(settings, path);
        window_.openFile(path);
    }
}

void CommandDispatcher::toggleToolbar() {
    // isHidden tells the toolbar's own state; isVisible would also be false while the window
    // itself is not shown.
    window_.toolbar()->setVisible(window_.toolbar()->isHidden());
    window_.layout()->activate(); // the view takes its new width now
    window_.view()->redrawNow();
}

void CommandDispatcher::showNavigationPopUp() {
    QMenu* menu = window_.menus().menuOfPane(paneGo);
    // Updated before its size hint is read below, since the width places the pop-up: a view 800
    // wide and a menu 200 wide give x = 600, so the right edges meet, 10 below the view's top.
    // popup returns at once, without waiting for a choice.
    window_.menus().updateMenu(paneGo);
    ReaderView* view = window_.view();
    const QPoint topRight(view->width() - menu->sizeHint().width(), 10);
    menu->popup(view->mapToGlobal(topRight));
}

QString openDialogFilter() {
    // One line per kind of book the reader opens (Qt's own dialog matches
    // the patterns in any case).
    static constexpr std::string_view filters[] = {
        "E-books (*.prc *.pdb *.mobi *.azw *.azw3)",
        "Palm e-books (*.prc *.pdb)",
        "MOBI e-books (*.mobi *.azw *.azw3)",
        "All files (*)",
    };
    QStringList lines;
    for (std::string_view filter : filters) {
        lines << QString::fromLatin1(filter.data(), static_cast<qsizetype>(filter.size()));
    }
    return lines.join(QStringLiteral(";;"));
}

void CommandDispatcher::runBookSearch(bool forward) {
    ReaderState& state = window_.state();
    if (!state.bookOpen) {
        window_.view()->showInformation(QString::fromUtf8(noBookText.data(), noBookText.size()));
        return;
    }
    const std::string_view notFound = stringResource(stringNotFound);
    const QString said =
        QString::fromUtf8(notFound.data(), static_cast<qsizetype>(notFound.size()));
    // The characters typed, in the encoding the book reads in now: it may
    // be another book, or another choice, than when they were typed.
    if (!window_.searchEntry().encode(state)) {
        window_.view()->showInformation(said); // a letter the book cannot hold
        return;
    }
    // Taken after encode, so the offer is compared in the book's present bytes; an offer made for
    // other bytes no longer applies.
    const QByteArray text(state.searchText.c_str());
    const int direction = forward ? 1 : -1;
    const bool fromEdge = window_.searchEntry().wrapOffered(text, direction);
    QProgressDialog progress(QStringLiteral("Searching the book..."), QStringLiteral("Cancel"), 0,
                             100, &window_);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // Reaching 100 percent leaves the dialog up; the close after the search takes it down.
    progress.setAutoClose(false);
    SearchOutcome outcome = SearchOutcome::NotFound;
    window_.view()->withSurface([&](DrawingSurface& surface) {
        outcome = searchBook(state, surface, forward, fromEdge, [&progress](int percent) {
            progress.setValue(percent);
            // Lets the click on Cancel arrive while the search holds this thread; returning false
            // then tells the search to stop.
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
        if (outcome == SearchOutcome::Found) {
            surface.redrawNow();
        }
    });
    progress.close();
    // An offer lasts for one search. A first forward miss stores the text with direction 1; the
    // same search again starts from the edge, and if that misses too the offer is withdrawn, so a
    // third starts from the page again. Finding the text or cancelling withdraws it as well.
    window_.searchEntry().offerWrap(
        outcome == SearchOutcome::NotFound && !fromEdge ? text : QByteArray(), direction);
    if (outcome == SearchOutcome::Cancelled) {
        window_.view()->showInformation(QStringLiteral("Search cancelled"));
    } else if (outcome == SearchOutcome::NotFound) {
        window_.view()->showInformation(
            fromEdge
                ? said
                : said + (forward ? QStringLiteral(
                                        " after this page: search again to go on from the start")
                                  : QStringLiteral(
                                        " before this page: search again to go on from the end")));
    }
}

// The dialog is constructed only once a book is known to be open, so dialogs run this way can
// count on one.
template <typename Dialog> void CommandDispatcher::runDialog() {
    if (window_.state().bookOpen) {
        Dialog(window_.dialogContext()).run();
    } else {
        window_.view()->showInformation(QString::fromUtf8(noBookText.data(), noBookText.size()));
    }
}

void CommandDispatcher::run(int32_t number) {
    switch (number) {
    case command::searchNext:
    case command::searchPrevious:
        // With nothing typed and no engine search text there is nothing to repeat, so the user is
        // asked for it. With no book open the other branch runs, and runBookSearch says so.
        if (window_.state().bookOpen && window_.state().searchText.empty() &&
            window_.searchEntry().text().isEmpty()) {
            SearchDialog(window_.dialogContext()).run();
        } else {
            runBookSearch(number == command::searchNext);
        }
        return;
    case command::exit:
        window_.close();
        return;
    case command::open:
        openThroughDialog();
        return;
    case command::help:
        window_.showHelp();
        return;
    case command::navigationPopUp:
        showNavigationPopUp();
        return;
    case command::recentBooks:
        emit window_.recentBooksWanted();
        return;
    case command::toggleToolbar:
        toggleToolbar();
        return;
    case command::goToPage:
        runDialog<GoToPageDialog>();
        return;
    case command::metadata:
        // The details every book's header gives; a book that names a page
        // of its own for them shows it through the dialog's second button.
        if (window_.state().bookOpen) {
            BookDetailsDialog details(window_.dialogContext());
            // Only closing through the details page button goes on to the engine, which then shows
            // the page; closing any other way ends the command. With no book open the command goes
            // straight to the engine.
            if (!details.run() || !details.detailsPageChosen()) {
                return;
            }
        }
        break;
    case command::recentMessages:
        // Needs no open book, so it does not go through runDialog.
        MessagesDialog(window_.dialogContext()).run();
        return;
    case command::bookmarkList:
        runDialog<BookmarkListDialog>();
        return;
    case command::search:
        runDialog<SearchDialog>();
        return;
    case command::addBookmark:
        if (window_.state().bookOpen) {
            bool room = false;
            window_.view()->withSurface([&](DrawingSurface& surface) {
                room = bookmarkListHasRoom(window_.state(), surface);
            });
            // Room is checked before the dialog, so no name is asked for a bookmark that could not
            // be kept. The dialog runs after the surface has been given back.
            if (room) {
                AddBookmarkDialog(window_.dialogContext()).run();
            }
        } else {
            window_.view()->showInformation(
                QString::fromUtf8(noBookText.data(), noBookText.size()));
        }
        return;
    default:
        break;
    }
    const ShellFacts facts = window_.menus().shellFacts();
    window_.view()->withSurface([&](DrawingSurface& surface) {
        (void)runReaderCommand(window_.state(), surface, number, facts);
    });
    // Both ends count, so the range holds one number more than textEncodingCount. This follows the
    // engine call because the title must be read in the new encoding.
    if (number >= command::firstCharacterSet &&
        number <= command::firstCharacterSet + textEncodingCount) {
        window_.showBookTitle();                // the title reads in the book's 8-bit encoding
        window_.searchEntry().offerWrap({}, 0); // the text may match where it did not
        emit window_.characterSetChosen();
    }
}

QString toolTipWithShortcut(const QString& text, const QKeySequence& shortcut) {
    QString tip = text;
    // Removes each "&" not followed by another, so "&Bookmarks..." becomes "Bookmarks..." and "A
    // && B" already becomes "A & B". The next replacement serves longer runs: "A&&&B" is "A&&B"
    // here, then "A&B".
    tip.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    tip.replace(QLatin1String("&&"), QLatin1String("&"));
    if (tip.endsWith(QLatin1String("..."))) {
        tip.chop(3);
    }
    const QString keys = shortcut.toString(QKeySequence::NativeText);
    return keys.isEmpty() ? tip : tip + QStringLiteral(" (") + keys + QLatin1Char(')');
}

void CommandDispatcher::addToolbarButtons(QToolBar& toolbar) {
    toolbar.addSeparator();
    for (int32_t number : {command::open, command::back, command::forward, command::tableOfContents,
                           command::search, command::bookmarkList}) {
        // The button shares the menu's own action, so its enabled state and trigger are the same
        // in both places. A number without an action gets no button.
        if (QAction* action = window_.menus().commandAction(number)) {
            action->setToolTip(toolTipWithShortcut(action->text(), action->shortcut()));
            toolbar.addAction(action);
        }
    }
    QAction* go = toolbar.addAction(QStringLiteral("Go"));
    go->setToolTip(QStringLiteral("The Go menu over the page"));
    // The lambda keeps this, so the dispatcher must live as long as the button can be pressed; the
    // connection ends with the window.
    QObject::connect(go, &QAction::triggered, &window_, [this] { run(command::navigationPopUp); });
}

} // namespace palmleaf::app
