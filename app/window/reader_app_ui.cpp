/*
 * Ties the reader's engine state to a Qt main window with menus, toolbar, view and file drops.
 * Menu choices and shortcuts arrive as command numbers in executeCommand, page keys go to the
 * engine through the view's surface, and updatePageLabel brings the label, the background
 * pagination and the action flags in line with the state. setUpWindow has to run before the window
 * is used, since it makes the menus, labels, view and pagination that the other methods work on.
 */
#include "app/window/reader_app_ui.hpp"

#include "app/commands/colour_schemes.hpp"
#include "app/commands/commands.hpp"
#include "app/core/book_text_codec.hpp"
#include "app/core/reader_document.hpp"
#include "app/desktop/desktop_integration.hpp"
#include "app/desktop/help_book.hpp"
#include "app/desktop/help_window.hpp"
#include "app/window/background_pagination.hpp"
#include "app/window/ctovelin_ct_label.hpp"
#include "app/window/page_selection.hpp"
#include "app/window/reader_view.hpp"
#include "app/window/view_input.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "pagination.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"
#include "store/open_result.hpp"
#include "store/text_cursor.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QToolBar>

namespace palmleaf::app {

namespace {

constexpr int toolbarWidth = 112;

QString fromResource(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Other marks the keys that do not move through the book; keyPressEvent passes them to
// QMainWindow.
ReaderKey readerKey(int key) {
    switch (key) {
    case Qt::Key_Home:
        return ReaderKey::Home;
    case Qt::Key_End:
        return ReaderKey::End;
    case Qt::Key_PageUp:
        return ReaderKey::PageUp;
    case Qt::Key_PageDown:
        return ReaderKey::PageDown;
    case Qt::Key_Left:
        return ReaderKey::LeftArrow;
    case Qt::Key_Right:
        return ReaderKey::RightArrow;
    case Qt::Key_Up:
        return ReaderKey::UpArrow;
    case Qt::Key_Down:
        return ReaderKey::DownArrow;
    default:
        return ReaderKey::Other;
    }
}

// A local file among dropped data: the first one.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) {
        return {};
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

} // namespace

ReaderAppUi::ReaderAppUi(ReaderState& state, ReaderDocument& document)
    : state_(state), document_(document) {
    setObjectName(QStringLiteral("readerWindow"));
}

ReaderAppUi::~ReaderAppUi() {
    // A window can be destroyed without a close event, so the size is saved here as well.
    saveWindowSize();
    // exactPages_ goes with this window, so the state must not keep a pointer to it.
    detachExactPages(state_, exactPages_.get());
    if (view_) {
        view_->leaveWindow(); // what it draws while the window goes reaches it no more
    }
}

void ReaderAppUi::setUpWindow() {
    std::vector<Typeface> families;
    for (const QString& family : QFontDatabase::families()) {
        std::string name;
        (void)toBookText(family, name);
        families.push_back(
            {name, QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol)});
    }
    // Needed before buildMenus, which fills the panes and reads typefaces_ through shellFacts.
    typefaces_ = readerTypefaces(families);
    buildMenus();
    buildToolbar();
    // Ctrl+C copies the page's marked words, with the menus closed too.
    auto* copy = new QAction(QStringLiteral("&Copy"), this);
    copy->setObjectName(QStringLiteral("copyMarkedText"));
    copy->setShortcuts(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [this] { (void)copyMarkedText(state_); });
    addAction(copy);
    view_ = new ReaderView(state_, *this);
    setCentralWidget(view_);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QStringLiteral("palmleaf"));
    resize(view_->sizeHint().width() + toolbar_->sizeHint().width(),
           view_->sizeHint().height() + menuBar()->sizeHint().height());
    // Saved geometry and toolbar, recent books, full screen, the task list.
    desktop_ = new DesktopIntegration(*this);
    pagination_ = new BackgroundPagination(this);
    connect(pagination_, &BackgroundPagination::finished, this, [this] { updatePageLabel(); });
    // Asked at each lookup, so it reports the book and view size of that moment. The settings must
    // be made as updatePageLabel makes them for follow, or resultFor could find no match and jumps
    // would go without exact pages.
    exactPages_ = std::make_unique<ExactPagesShown>(
        *pagination_, [this](QString& bookPath, PaginationSettings& settings) {
            const ReaderState& state = state_;
            if (!state.bookOpen) {
                return false;
            }
            bookPath = document_.openedBookPath();
            settings = paginationSettingsOf(state, Size{view_->width(), view_->height()});
            return true;
        });
    attachExactPages(state_, exactPages_.get());
    updatePageLabel();
}

// The window's actions and the panes are made first, then the menu bar, and only then are the
// panes filled: a cascade needs the menu of another pane to exist, wherever that pane stands in
// the list.
void ReaderAppUi::buildMenus() {
    for (const MenuPaneResource& pane : menuPanes()) {
        for (const MenuItemResource& item : pane.items) {
            if (item.command == 0) { // a cascade
                continue;
            }
            auto* action = new QAction(fromResource(item.text), this);
            action->setShortcuts(QKeySequence::listFromString(fromResource(item.shortcut)));
            // Checkable are the toolbar, column, character set and colour scheme commands;
            // fillPane sets a mark on no other action of the window. The character sets take
            // textEncodingCount + 1 numbers, both ends included, while the colour schemes stop
            // before first plus size: 5 schemes from 100 would be 100 to 104.
            action->setCheckable(
                item.command == command::toggleToolbar ||
                (item.command >= command::oneColumn && item.command <= command::threeColumns) ||
                (item.command >= command::firstCharacterSet &&
                 item.command <= command::firstCharacterSet + textEncodingCount) ||
                (item.command >= command::firstColourScheme &&
                 item.command <
                     command::firstColourScheme + static_cast<int32_t>(colourSchemes.size())));
            const int32_t number = item.command;
            connect(action, &QAction::triggered, this, [this, number] { executeCommand(number); });
            addAction(action); // shortcuts work with the menus closed
            actions_[number] = action;
        }
        buildPane(pane.pane);
    }
    for (int pane : menuBarPanes()) {
        menuBar()->addMenu(menus_[pane]);
    }
    for (auto& [pane, menu] : menus_) {
        fillPane(pane);
    }
}

// The pane starts empty; aboutToShow fills it afresh each time it opens, so its items follow the
// state.
QMenu* ReaderAppUi::buildPane(int pane) {
    const MenuPaneResource* resource = menuPane(pane);
    auto* menu = new QMenu(fromResource(resource ? resource->title : ""), this);
    menu->setObjectName(QStringLiteral("pane%1").arg(pane));
    connect(menu, &QMenu::aboutToShow, this, [this, pane] { initMenuPane(pane); });
    menus_[pane] = menu;
    return menu;
}

// Takes the items the rules give for the state and adds one of three kinds: a cascade's submenu,
// the window's own action or, where no action exists for the command, an item made for this
// filling.
void ReaderAppUi::fillPane(int pane) {
    QMenu* menu = menus_[pane];
    menu->clear(); // deletes the run-time items; the window's actions stay
    for (const MenuItem& item : app::initMenuPane(state_, pane, shellFacts())) {
        if (item.cascade) {
            menu->addMenu(menus_[item.cascade]);
        } else if (QAction* action = commandAction(item.command)) {
            action->setEnabled(!(item.flags & menuDimmed));
            if (action->isCheckable()) {
                action->setChecked((item.flags & menuMarked) == menuMarked);
            }
            menu->addAction(action);
        } else {
            // Guide titles are the book's text; typeface names are not.
            const bool bookText = item.command >= command::firstGuideReference &&
                                  item.command < command::firstTypeface;
            // Guide references run from firstGuideReference up to, but not including,
            // firstTypeface: if these were 500 and 600, item 599 would be converted by the book's
            // encoding and 600 would not.
            auto* added = menu->addAction(bookText ? fromBookText(state_, item.text)
                                                   : fromBookText(item.text));
            added->setEnabled(!(item.flags & menuDimmed));
            // An item made here becomes checkable only when it is marked; it is made again at the
            // next filling, so no mark has to be cleared.
            if (item.flags & menuMarked) {
                added->setCheckable(true);
                added->setChecked(true);
            }
            const int32_t number = item.command;
            connect(added, &QAction::triggered, this, [this, number] { executeCommand(number); });
        }
        if (item.flags & menuSeparatorAfter) {
            menu->addSeparator();
        }
    }
}

void ReaderAppUi::initMenuPane(int pane) {
    // fillPane looks the pane up with [], which would add a null menu for an unknown number and
    // then use it.
    if (menus_.count(pane)) {
        fillPane(pane);
    }
}

// Does for the window's actions what fillPane does, without rebuilding a menu: a shortcut works
// while its pane is closed, so its action cannot wait for aboutToShow to be dimmed or enabled.
void ReaderAppUi::applyPaneFlags() {
    for (auto& [pane, menu] : menus_) {
        for (const MenuItem& item : app::initMenuPane(state_, pane, shellFacts())) {
            if (QAction* action = commandAction(item.command)) {
                action->setEnabled(!(item.flags & menuDimmed));
                if (action->isCheckable()) {
                    action->setChecked((item.flags & menuMarked) == menuMarked);
                }
            }
        }
    }
}

void ReaderAppUi::buildToolbar() {
    toolbar_ = new QToolBar(QStringLiteral("Toolbar"), this);
    toolbar_->setObjectName(QStringLiteral("toolbar"));
    toolbar_->setOrientation(Qt::Vertical);
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setFixedWidth(toolbarWidth);
    toolbar_->setFocusPolicy(Qt::NoFocus);
    // QMainWindow's own context menu offers to switch toolbars off; without this line and the
    // next, a right click could hide the toolbar past the toolbar command.
    toolbar_->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::RightToolBarArea, toolbar_);

    // The cast holds because createCustomControl makes a CTovelinCtLabel for this type; for others
    // it gives null.
    titleLabel_ = static_cast<CTovelinCtLabel*>(createCustomControl(customControlTitleLabel));
    titleLabel_->setObjectName(QStringLiteral("control%1").arg(controlTitleLabel));
    titleLabel_->buildFromResource({stringResource(stringStartupTitle), true, toolbarWidth - 8});
    connect(titleLabel_, &CTovelinCtLabel::taskListRequested, this,
            [this] { executeCommand(command::taskList); });
    toolbar_->addWidget(titleLabel_);

    pageLabel_ = new QLabel(toolbar_);
    pageLabel_->setObjectName(QStringLiteral("control%1").arg(controlPageLabel));
    pageLabel_->setAlignment(Qt::AlignHCenter);
    pageLabel_->setFixedWidth(toolbarWidth - 8);
    pageLabel_->setWordWrap(true);
    pageLabel_->setFocusPolicy(Qt::NoFocus);
    toolbar_->addWidget(pageLabel_);
    addToolbarButtons(*this, *toolbar_);
}

QWidget* ReaderAppUi::createCustomControl(int type) {
    return type == customControlTitleLabel ? new CTovelinCtLabel(this) : nullptr;
}

QMenu* ReaderAppUi::menuOfPane(int pane) const {
    auto found = menus_.find(pane);
    return found == menus_.end() ? nullptr : found->second;
}

// Null for items that exist only at run time, such as guide titles; fillPane takes that as the
// sign to make one.
QAction* ReaderAppUi::commandAction(int32_t command) const {
    auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

// The font is matched only when its name in the state has changed; shownAsFor_ holds the name that
// the cached shownAs_ belongs to. The two must be set together, or the menus would be given the
// family of an earlier font.
ShellFacts ReaderAppUi::shellFacts() const {
    const std::string_view name = state_.fontName.view();
    if (name != shownAsFor_) {
        // Qt's own matching, as QtSurface asks for the face.
        shownAsFor_ = std::string(name);
        shownAs_.clear();
        (void)toBookText(QFontInfo(QFont(fromBookText(name))).family(), shownAs_);
    }
    // toolbar_ is tested because buildMenus fills the panes before buildToolbar has made it.
    // isHidden asks about the toolbar itself; isVisible would also be false while the window is
    // not shown.
    return {toolbar_ && !toolbar_->isHidden(), typefaces_, shownAs_};
}

QString ReaderAppUi::helpBookPathInUse() const {
    return helpBookPath_.isEmpty() ? helpBookPath() : helpBookPath_;
}

void ReaderAppUi::showHelp() {
    // Made at the first request and kept; the book is opened again each time, and a failure is
    // told in the view without bringing the window up.
    if (!helpWindow_) {
        helpWindow_ = new HelpWindow(this);
    }
    if (const OpenResult opened = helpWindow_->open(helpBookPathInUse()); !opened) {
        view_->showInformation(openFailedMessage(helpBookPathInUse(), opened));
        return;
    }
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
}

// The refresh and afterOpen run whether or not the book opened; showBookTitle goes by
// state.bookOpen.
void ReaderAppUi::openFile(const QString& path) {
    document_.openBookByPath(path, *view_);
    refreshAfterOpen();
    if (desktop_) {
        desktop_->afterOpen(path);
    }
}

void ReaderAppUi::refreshAfterOpen() {
    // An offer to go on from the other end was made for the book searched
    // then, not for this one.
    offerSearchWrap({}, 0);
    view_->redrawNow();
    showBookTitle();
}

void ReaderAppUi::showBookTitle() {
    const ReaderState& state = state_;
    const QString title = bookTitle(state);
    setWindowTitle(state.bookOpen ? title + QStringLiteral(" - palmleaf")
                                  : QStringLiteral("palmleaf"));
    titleLabel_->setText(title);
    titleLabel_->repaint();
}

void ReaderAppUi::updatePageLabel() {
    ReaderState& state = state_;
    if (!state.bookOpen) {
        if (pagination_) {
            pagination_->stop();
        }
        pageLabel_->setText(fromBookText(pageLabelText(state)));
    } else {
        // Comes before result: after a change of size or font, follow replaces the old run, so
        // result is null and the label shows the estimate until finished brings control back here.
        pagination_->follow(document_.openedBookPath(),
                            paginationSettingsOf(state, Size{view_->width(), view_->height()}));
        const int percent = percentThrough(state, state.pageEnd);
        if (Pagination* exact = pagination_->result()) {
            // The page shown is the one of the exact layout that holds its start.
            numberShownPage(state, *exact, pagination_->measure());
            pageLabel_->setText(
                pageLabelWithCount(state.pageNumber, exact->pageCount(), true, percent));
        } else {
            // The 0 is not shown: without exact numbers the label gives no count, as in "Pg. ~12".
            pageLabel_->setText(pageLabelWithCount(state.pageNumber, 0, false, percent));
        }
    }
    pageLabel_->update();
    applyPaneFlags();
}

void ReaderAppUi::executeCommand(int32_t number) {
    runCommand(*this, number);
}

void ReaderAppUi::handlePageKey(int key) {
    const ReaderKey readerKeyCode = readerKey(key);
    view_->withSurface([this, readerKeyCode](DrawingSurface& surface) {
        handleKey(state_, surface, readerKeyCode);
    });
}

void ReaderAppUi::keyPressEvent(QKeyEvent* event) {
    // As in every reader: Space turns forward, Shift+Space and Backspace
    // back, alongside the page keys.
    int key = event->key();
    if (key == Qt::Key_Space) {
        key = event->modifiers() & Qt::ShiftModifier ? Qt::Key_PageUp : Qt::Key_PageDown;
    } else if (key == Qt::Key_Backspace) {
        key = Qt::Key_PageUp;
    }
    if (readerKey(key) == ReaderKey::Other) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    if (readerKey(key) == ReaderKey::End) {
        goToLastPage();
    } else {
        handlePageKey(key);
    }
    event->accept();
}

// Jumps close to the end, then walks: each page is composed before nextPage is asked for the one
// after, until there is none. With 340 exact pages the jump goes to the start of page 340; without
// them, or if its mark cannot be had, the walk covers the pages left from near the last record's
// start.
void ReaderAppUi::goToLastPage() {
    ReaderState& state = state_;
    if (!state.bookOpen) {
        return;
    }
    Pagination* exact = pagination_->result();
    view_->withSurface([&](DrawingSurface& surface) {
        ExactPage last{exact ? exact->pageCount() : 0, {}};
        if (exact && pageMarkOf(*exact, pagination_->measure(), last.number, last.mark)) {
            (void)goToExactPageStart(state, surface, last);
        } else {
            // Without the exact pages: near the start of the last record,
            // then forward page by page to the last.
            (void)goToNearPosition(state, surface, BookPosition{state.textRecordCount - 1, 0});
        }
        composePage(state, surface);
        while (nextPage(state, surface)) {
            composePage(state, surface);
        }
        surface.redrawNow();
    });
}

void ReaderAppUi::closeEvent(QCloseEvent* event) {
    saveWindowSize();
    QMainWindow::closeEvent(event);
}

void ReaderAppUi::saveWindowSize() {
    // Tested because the destructor calls this even if setUpWindow never ran.
    if (desktop_) {
        desktop_->saveSettings();
    }
}

// Uses the same test as dropEvent, so a drag without a local file is not accepted.
void ReaderAppUi::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void ReaderAppUi::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (!path.isEmpty()) {
        event->acceptProposedAction();
        openFile(path);
    }
}

} // namespace palmleaf::app
