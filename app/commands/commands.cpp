/*
 * Carries out numbered commands for the reader's window. runCommand deals with those that need the
 * window itself and hands the rest, inside the view's withSurface, to runReaderCommand, which
 * works on the reading state and a drawing surface and passes the guide, typeface, character set
 * and colour blocks to a helper. Setting changes take one path: read the settings in force, alter
 * them, apply, redraw. A search spans calls: a miss leaves an offer with the window, which the
 * next search reads to decide whether to start from the book's edge.
 */
#include "app/commands/commands.hpp"

#include "app/commands/colour_schemes.hpp"
#include "app/core/reader_document.hpp"
#include "app/desktop/desktop_integration.hpp"
#include "app/desktop/desktop_settings.hpp"
#include "app/dialogs/dialog_rules.hpp"
#include "app/dialogs/reader_dialogs.hpp"
#include "app/window/reader_app_ui.hpp"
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
#include <QSettings>
#include <QToolBar>

namespace palmleaf::app {

namespace {

// What a command that needs a book says when chosen from the keyboard
// with none open (its menu item is dimmed then).
constexpr std::string_view noBookText = "No book is open";

// The text-size commands; the sizes they stay between are the engine's
// (smallestFontSize, largestFontSize).
constexpr int32_t resetFontSize = 14;
constexpr int32_t fontSizeStep = 2;

// Jumps to position (its exact page once the exact pages are known, else
// the page that starts there in a fresh style), the page left becoming the
// Back pair, and redraws.
void goTo(ReaderState& state, DrawingSurface& view, BookPosition position) {
    LayoutSnapshot fresh;
    resetSnapshot(fresh);
    (void)jumpToPosition(state, view, position, fresh);
    view.redrawNow();
}

// Applies the settings in force with one change, then redraws.
template <typename Change>
void changeSettings(ReaderState& state, DrawingSurface& view, Change change) {
    // Starts from the settings in force, so a change writes just the fields it means to alter and
    // the others are applied again as they were.
    ReaderSettings settings = readerSettings(state);
    change(settings);
    (void)applySettings(state, settings);
    view.redrawNow();
}

void setFontSize(ReaderState& state, DrawingSurface& view, int32_t size) {
    changeSettings(state, view, [size](ReaderSettings& settings) { settings.fontSize = size; });
}

bool runGuideOrTypeface(ReaderState& state, DrawingSurface& view, int32_t number,
                        const ShellFacts& facts) {
    // A block of 256 numbers, the offset being the index in guideReferences. A number in the block
    // with no reference behind it does nothing but still counts as handled.
    if (number >= command::firstGuideReference && number < command::firstGuideReference + 256) {
        const int index = number - command::firstGuideReference;
        // A reference without a usable file position has nowhere to go.
        if (index < state.guideReferences.count() &&
            !isNoPosition(state.guideReferences[index].position)) {
            goTo(state, view, state.guideReferences[index].position);
        }
        return true;
    }
    if (number >= command::firstTypeface && number < command::firstTypeface + 256) {
        const auto index = static_cast<std::size_t>(number - command::firstTypeface);
        // keptTypeface stands for the face already in use, so choosing it changes nothing. The
        // size check covers a number beyond the end of the list.
        if (number != command::keptTypeface && index < facts.typefaces.size()) {
            changeSettings(state, view, [&](ReaderSettings& settings) {
                settings.fontName.assign(facts.typefaces[index].name);
            });
        }
        return true;
    }
    // The upper bound is included: code 0 is Automatic, and codes 1 to textEncodingCount are the
    // encodings.
    if (number >= command::firstCharacterSet &&
        number <= command::firstCharacterSet + textEncodingCount) {
        const auto code = static_cast<int16_t>(number - command::firstCharacterSet);
        if (state.bookOpen && state.charsetCode != code) {
            changeSettings(state, view,
                           [code](ReaderSettings& settings) { settings.charsetCode = code; });
        }
        return true;
    }
    if (number >= command::firstColourScheme &&
        number < command::firstColourScheme + static_cast<int32_t>(colourSchemes.size())) {
        // Acts only when the scheme differs from the one in force, which spares a new layout.
        // Colours of no scheme read as -1, so any scheme can then be chosen.
        if (state.bookOpen && colourSchemeOf(state) != number - command::firstColourScheme) {
            const ColourScheme& scheme =
                colourSchemes[static_cast<std::size_t>(number - command::firstColourScheme)];
            // Both colours change in one step, since colourSchemeOf knows a scheme only by the
            // pair.
            changeSettings(state, view, [&scheme](ReaderSettings& settings) {
                settings.backgroundColour = scheme.background;
                settings.textColour = scheme.text;
            });
        }
        return true;
    }
    return false;
}

} // namespace

// True means that the number belongs to the engine's commands, not that anything changed: a size
// already at its limit or a Back with nowhere to go returns true as well.
bool runReaderCommand(ReaderState& state, DrawingSurface& view, int32_t number,
                      const ShellFacts& facts) {
    switch (number) {
    case command::resetTextSize:
        if (state.fontSize != resetFontSize) {
            setFontSize(state, view, resetFontSize);
        }
        return true;
    case command::largerText:
        // Compares with the limit less one step, so the new size cannot pass largestFontSize; a
        // size within a step of it stays as it is. The smaller command mirrors this at the other
        // end.
        if (state.fontSize <= largestFontSize - fontSizeStep) {
            setFontSize(state, view, state.fontSize + fontSizeStep);
        }
        return true;
    case command::smallerText:
        if (state.fontSize >= smallestFontSize + fontSizeStep) {
            setFontSize(state, view, state.fontSize - fontSizeStep);
        }
        return true;
    case command::back:
        if (!isNoPosition(state.backPosition)) {
            (void)goToPosition(state, view, state.backPosition, state.backState);
            view.redrawNow();
        }
        return true;
    case command::metadata:
        if (!isNoPosition(state.metadataPosition)) {
            goTo(state, view, state.metadataPosition);
        } else {
            // Reached by a key while the menu item is dimmed: say why.
            view.showInfoMessage(state.bookOpen ? "This book has no details" : noBookText);
        }
        return true;
    case command::startOfBook:
        goToStartOfBook(state, view);
        return true;
    case command::oneColumn:
    case command::twoColumns:
    case command::threeColumns:
        // Relies on the column commands being numbered straight after toggleToolbar: toggleToolbar
        // + 2 gives two columns. Renumbering either would break this sum.
        if (state.columnCount != number - command::toggleToolbar) {
            changeSettings(state, view, [number](ReaderSettings& settings) {
                settings.columnCount = number - command::toggleToolbar;
            });
        }
        return true;
    case command::tableOfContents:
        if (state.bookOpen) {
            const BookPosition contents = findTableOfContents(state);
            if (!isNoPosition(contents)) {
                goTo(state, view, contents);
            } else {
                view.showInfoMessage("This book has no table of contents");
            }
        } else {
            view.showInfoMessage(noBookText);
        }
        return true;
    default:
        return runGuideOrTypeface(state, view, number, facts);
    }
}

namespace {

// The folder the file dialog starts in: that of the last book opened, made
// if it is gone; before any book this run, the one the dialog showed last;
// else the home folder.
QString openDialogFolder(const ReaderDocument& document) {
    const QString folder = QFileInfo(document.openedBookPath()).absolutePath();
    // mkpath also returns true for a folder that already exists, so one call both tests and
    // restores it. If it fails, the remembered folder is tried next.
    if (!document.openedBookPath().isEmpty() && folder.size() >= 2 && QDir().mkpath(folder)) {
        return folder;
    }
    if (const QString last = lastOpenFolder(QSettings()); !last.isEmpty()) {
        return last;
    }
    QDir().mkpath(QDir::homePath());
    return QDir::homePath();
}

void openThroughDialog(ReaderAppUi& appUi) {
    const QString path =
        QFileDialog::getOpenFileName(&appUi, QStringLiteral("Open book"),
                                     openDialogFolder(appUi.document()), openDialogFilter());
    // The dialog returns an empty path when it is cancelled, which leaves both the remembered
    // folder and the open book alone.
    if (!path.isEmpty()) {
        QSettings settings;
        rememberOpenFolder(settings, path);
        appUi.openFile(path);
    }
}

void toggleToolbar(ReaderAppUi& appUi) {
    // isHidden tells whether the toolbar itself was hidden; isVisible would also be false while
    // its window is not on screen, and the toggle would then go the wrong way.
    appUi.toolbar()->setVisible(appUi.toolbar()->isHidden());
    appUi.layout()->activate(); // the view takes its new width now
    appUi.view()->redrawNow();
}

void showNavigationPopUp(ReaderAppUi& appUi) {
    QMenu* menu = appUi.menuOfPane(paneGo);
    // Filled before it is measured: the guide titles added here can widen the menu, and the
    // position below depends on its width.
    appUi.initMenuPane(paneGo);
    ReaderView* view = appUi.view();
    // Puts the menu's right edge at the view's: a view 800 wide and a menu 200 wide give x = 600,
    // 10 below the top. popup returns at once, without waiting for a choice.
    const QPoint topRight(view->width() - menu->sizeHint().width(), 10);
    menu->popup(view->mapToGlobal(topRight));
}

} // namespace

QString openDialogFilter() {
    // One line per kind of book the reader opens (Qt's own dialog matches
    // the patterns in any case).
    static constexpr std::string_view filters[] = {
        "Palm e-books (*.prc *.pdb)",
        "MOBI e-books (*.mobi *.azw *.azw3)",
        "All files (*)",
    };
    QStringList lines;
    for (std::string_view filter : filters) {
        lines << QString::fromLatin1(filter.data(), static_cast<qsizetype>(filter.size()));
    }
    // Qt splits the filter string at ";;" and offers each part as one choice.
    return lines.join(QStringLiteral(";;"));
}

// Checks the book and the typed text first, then searches under a progress dialog, and only after
// closing that dialog renews the wrap offer and shows a message. A hit shows no message, just the
// redrawn page.
void runBookSearch(ReaderAppUi& appUi, bool forward) {
    ReaderState& state = appUi.state();
    if (!state.bookOpen) {
        appUi.view()->showInformation(QString::fromUtf8(noBookText.data(), noBookText.size()));
        return;
    }
    const std::string_view notFound = stringResource(stringNotFound);
    const QString said =
        QString::fromUtf8(notFound.data(), static_cast<qsizetype>(notFound.size()));
    // The characters typed, in the encoding the book reads in now: it may
    // be another book, or another choice, than when they were typed.
    if (!appUi.searchEntry().encode(state)) {
        appUi.view()->showInformation(said); // a letter the book cannot hold
        return;
    }
    // A copy of its own, so the text compared and offered below stays the same while the search
    // lets events run.
    const QByteArray text(state.searchText.c_str());
    const int direction = forward ? 1 : -1;
    // Asked before the search, because offerSearchWrap below replaces the offer whatever the
    // outcome.
    const bool fromEdge = appUi.searchWrapOffered(text, direction);
    QProgressDialog progress(QStringLiteral("Searching the book..."), QStringLiteral("Cancel"), 0,
                             100, &appUi);
    // Blocks input to the reader's window while processEvents runs inside the search, so that no
    // other command can start on the same state halfway through.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // Without this the dialog would hide itself on reaching 100, even if the search were still at
    // work; close below ends it instead.
    progress.setAutoClose(false);
    SearchOutcome outcome = SearchOutcome::NotFound;
    appUi.view()->withSurface([&](DrawingSurface& surface) {
        // Called back from within searchBook. Letting events run is what delivers a click on
        // Cancel; the result says whether to go on.
        outcome = searchBook(state, surface, forward, fromEdge, [&progress](int percent) {
            progress.setValue(percent);
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
        if (outcome == SearchOutcome::Found) {
            surface.redrawNow();
        }
    });
    progress.close();
    // Only a miss that started from the page makes an offer; a hit, a cancel or a miss from the
    // edge clears it with an empty text. So a first forward miss offers, the same search again
    // runs from the start, and if that misses too, a third begins at the page once more.
    appUi.offerSearchWrap(outcome == SearchOutcome::NotFound && !fromEdge ? text : QByteArray(),
                          direction);
    if (outcome == SearchOutcome::Cancelled) {
        appUi.view()->showInformation(QStringLiteral("Search cancelled"));
    } else if (outcome == SearchOutcome::NotFound) {
        appUi.view()->showInformation(
            fromEdge
                ? said
                : said + (forward ? QStringLiteral(
                                        " after this page: search again to go on from the start")
                                  : QStringLiteral(
                                        " before this page: search again to go on from the end")));
    }
}

// Cases that return are finished here; those that break, and numbers not listed, go on to
// runReaderCommand below.
void runCommand(ReaderAppUi& appUi, int32_t number) {
    switch (number) {
    case command::searchNext:
    case command::searchPrevious:
        // With a book open but no text to look for, Search next asks for one. Without a book the
        // call goes to runBookSearch, which says so.
        if (appUi.state().bookOpen && appUi.state().searchText.empty() &&
            appUi.searchEntry().text().isEmpty()) {
            SearchDialog(appUi).run();
        } else {
            runBookSearch(appUi, number == command::searchNext);
        }
        return;
    case command::exit:
        appUi.close();
        return;
    case command::open:
        openThroughDialog(appUi);
        return;
    case command::help:
        appUi.showHelp();
        return;
    case command::navigationPopUp:
        showNavigationPopUp(appUi);
        return;
    case command::taskList:
        // There may be no desktop integration, in which case the command does nothing.
        if (DesktopIntegration* desktop = appUi.desktop()) {
            desktop->showTaskList();
        }
        return;
    case command::toggleToolbar:
        toggleToolbar(appUi);
        return;
    case command::goToPage:
        if (appUi.state().bookOpen) {
            GoToPageDialog(appUi).run();
        } else {
            appUi.view()->showInformation(QString::fromUtf8(noBookText.data(), noBookText.size()));
        }
        return;
    case command::metadata:
        // A MOBI book keeps its details in its header, not at a position.
        if (appUi.state().bookOpen && appUi.state().isMobi) {
            BookDetailsDialog(appUi).run();
            return;
        }
        // Other books, and no book at all, go on to runReaderCommand, which jumps to the details'
        // position or says why it cannot.
        break;
    case command::bookmarkList:
        if (appUi.state().bookOpen) {
            BookmarkListDialog(appUi).run();
        } else {
            appUi.view()->showInformation(QString::fromUtf8(noBookText.data(), noBookText.size()));
        }
        return;
    case command::search:
        if (appUi.state().bookOpen) {
            SearchDialog(appUi).run();
        } else {
            appUi.view()->showInformation(QString::fromUtf8(noBookText.data(), noBookText.size()));
        }
        return;
    case command::addBookmark:
        if (appUi.state().bookOpen) {
            // Room is checked before the dialog asks for anything, and the dialog runs after
            // withSurface has returned, not inside it.
            bool room = false;
            appUi.view()->withSurface([&](DrawingSurface& surface) {
                room = bookmarkListHasRoom(appUi.state(), surface);
            });
            if (room) {
                AddBookmarkDialog(appUi).run();
            }
        } else {
            appUi.view()->showInformation(QString::fromUtf8(noBookText.data(), noBookText.size()));
        }
        return;
    default:
        break;
    }
    const ShellFacts facts = appUi.shellFacts();
    appUi.view()->withSurface([&](DrawingSurface& surface) {
        (void)runReaderCommand(appUi.state(), surface, number, facts);
    });
    // Runs for each number in the character set block, even when the choice was already in force.
    // An empty text with direction 0 withdraws the wrap offer.
    if (number >= command::firstCharacterSet &&
        number <= command::firstCharacterSet + textEncodingCount) {
        appUi.showBookTitle();        // the title reads in the book's 8-bit encoding
        appUi.offerSearchWrap({}, 0); // the text may match where it did not
        if (DesktopIntegration* desktop = appUi.desktop()) {
            desktop->afterCharacterSetChoice();
        }
    }
}

void addToolbarButtons(ReaderAppUi& appUi, QToolBar& toolbar) {
    toolbar.addSeparator();
    for (int32_t number : {command::open, command::back, command::tableOfContents, command::search,
                           command::bookmarkList}) {
        // The button uses the command's own QAction, so it follows that action's text and its
        // enabled state. A command without an action gets no button.
        if (QAction* action = appUi.commandAction(number)) {
            toolbar.addAction(action);
        }
    }
    QAction* go = toolbar.addAction(QStringLiteral("Go"));
    go->setToolTip(QStringLiteral("The Go menu over the page"));
    // With appUi as the context object, Qt drops the connection when the window is destroyed, so
    // the captured reference is not used after that.
    QObject::connect(go, &QAction::triggered, &appUi,
                     [&appUi] { runCommand(appUi, command::navigationPopUp); });
}

} // namespace palmleaf::app
