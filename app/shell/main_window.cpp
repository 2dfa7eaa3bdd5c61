/*
 * Ties the engine state and the document to the widgets around them: menus, toolbar, page view,
 * help window and the background page count. Construction has two phases; setUpWindow must run
 * before a book is opened or a command run, since the view, labels, pagination and state saver are
 * null until then. Drawing drives much of the rest: the view's drawn signal refreshes the page
 * label and the actions, and tells the state saver of a change. Menu items, the title label and
 * the mouse's side buttons go through executeCommand, while page keys go to the key handler.
 */
#include "app/shell/main_window.hpp"

#include "app/commands/colour_schemes.hpp"
#include "app/commands/reader_commands.hpp"
#include "app/core/book_text_codec.hpp"
#include "app/core/reader_document.hpp"
#include "app/core/state_saver.hpp"
#include "app/dialogs/reader_dialog.hpp"
#include "app/shell/help_book.hpp"
#include "app/shell/help_window.hpp"
#include "app/window/background_pagination.hpp"
#include "app/window/page_selection.hpp"
#include "app/window/reader_view.hpp"
#include "app/window/title_label.hpp"
#include "app/window/view_input.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "pagination.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"
#include "store/open_result.hpp"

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
#include <QMouseEvent>
#include <QToolBar>

namespace palmleaf::app {

namespace {

// The labels inside are 8 pixels narrower, 112 - 8 = 104.
constexpr int toolbarWidth = 112;

// A local file among dropped data: the first one.
QString droppedFile(const QMimeData* data) {
    // An empty result means there is nothing to open. With a web link followed by two local files,
    // the first of the two files is taken.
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

// The parts are handed a window whose view and toolbar do not exist yet, so their constructors
// must not reach for them.
MainWindow::MainWindow(ReaderState& state, ReaderDocument& document)
    : state_(state), document_(document), commands_(*this), menus_(*this), keys_(*this) {
    setObjectName(QStringLiteral("readerWindow"));
}

// closeEvent emits closing too, so a window that is closed and then destroyed emits it twice, and
// its receivers must bear that. The state belongs to the caller and was given a pointer to
// exactPages_, which has to be taken back before that member goes.
MainWindow::~MainWindow() {
    emit closing();
    detachExactPages(state_, exactPages_.get());
    if (view_) {
        // What the view draws while the window goes reaches the window no more.
        disconnect(view_, nullptr, this, nullptr);
    }
}

// The order matters: the toolbar's width is needed for the first size, and the state saver and the
// page callback both use the view, so they come after it.
void MainWindow::setUpWindow() {
    std::vector<Typeface> families;
    for (const QString& family : QFontDatabase::families()) {
        std::string name;
        (void)toBookText(family, name);
        families.push_back(
            {name, QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol)});
    }
    menus_.build(readerTypefaces(families));
    buildToolbar();
    // Ctrl+C copies the page's marked words, with the menus closed too.
    auto* copy = new QAction(QStringLiteral("&Copy"), this);
    copy->setObjectName(QStringLiteral("copyMarkedText"));
    copy->setShortcuts(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [this] { (void)copyMarkedText(state_); });
    addAction(copy);
    view_ = new ReaderView(state_, this);
    setCentralWidget(view_);
    connect(view_, &ReaderView::drawn, this, &MainWindow::updatePageLabel);
    // Whatever draws the page anew (a turn, a jump, a setting) may have
    // moved what the state file keeps; so may any command (a bookmark).
    stateSaver_ = new StateSaver(document_, *view_, StateSaver::defaultDelayMilliseconds, this);
    connect(view_, &ReaderView::drawn, stateSaver_, &StateSaver::noteChange);
    connect(view_, &ReaderView::commandWanted, this, &MainWindow::executeCommand);
    connect(view_, &ReaderView::pageKeyWanted, this, [this](int key) { keys_.pageKey(key); });
    connect(view_, &ReaderView::contextMenuWanted, this,
            [this](QPoint position) { menus_.showViewContextMenu(position); });
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QStringLiteral("palmleaf"));
    // The toolbar stands beside the view and the menu bar above it, so their sizes are added to
    // leave the view the size it asks for.
    resize(view_->sizeHint().width() + toolbar_->sizeHint().width(),
           view_->sizeHint().height() + menuBar()->sizeHint().height());
    pagination_ = new BackgroundPagination(this);
    connect(pagination_, &BackgroundPagination::finished, this, [this] { updatePageLabel(); });
    connect(pagination_, &BackgroundPagination::recordsChecked, this, &MainWindow::tellDamage);
    // Gives the same book path and layout settings that updatePageLabel passes to follow, so that
    // jumps and the page label speak of the same pages. False means there is no book to count.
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
    // Sets the label and the actions before the first drawing. The menus were built while
    // toolbar() was still null, which shellFacts reads as hidden; updateActions, at the end of
    // this call, asks again.
    updatePageLabel();
}

void MainWindow::buildToolbar() {
    toolbar_ = new QToolBar(QStringLiteral("Toolbar"), this);
    toolbar_->setObjectName(QStringLiteral("toolbar"));
    toolbar_->setOrientation(Qt::Vertical);
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setFixedWidth(toolbarWidth);
    toolbar_->setFocusPolicy(Qt::NoFocus);
    // Qt's own ways of hiding a toolbar, its toggle action and the main window's context menu, are
    // switched off, which leaves the toggleToolbar command.
    toolbar_->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::RightToolBarArea, toolbar_);

    titleLabel_ = new TitleLabel(this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->buildFromResource({stringResource(stringStartupTitle), true, toolbarWidth - 8});
    connect(titleLabel_, &TitleLabel::recentBooksRequested, this,
            [this] { executeCommand(command::recentBooks); });
    toolbar_->addWidget(titleLabel_);

    pageLabel_ = new QLabel(toolbar_);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    pageLabel_->setAlignment(Qt::AlignHCenter);
    pageLabel_->setFixedWidth(toolbarWidth - 8);
    pageLabel_->setWordWrap(true);
    pageLabel_->setFocusPolicy(Qt::NoFocus);
    toolbar_->addWidget(pageLabel_);
    commands_.addToolbarButtons(*toolbar_);
}

QString MainWindow::helpBookPathInUse() const {
    return helpBookPath_.isEmpty() ? helpBookPath() : helpBookPath_;
}

// The help window is made on first use and kept, as a child of this window. The typesetting goes
// in before open, so that a help opened now is composed with it, and one already open is composed
// again if it changed.
void MainWindow::showHelp() {
    if (!helpWindow_) {
        helpWindow_ = new HelpWindow(this);
    }
    helpWindow_->setTypesetting(readerSettings(state_), state_.hyphenation.dictionary);
    if (const OpenResult opened = helpWindow_->open(helpBookPathInUse()); !opened) {
        // The notice goes over the reader's view, since the help window may never have been shown.
        view_->showNotice(openFailedMessage(helpBookPathInUse(), opened));
        return;
    }
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
}

void MainWindow::openFile(const QString& path) {
    // Forgetting the path lets damage be told again when the same book is opened a second time.
    damageToldFor_.clear();
    document_.openBookByPath(path, *view_);
    // The result of the open is not passed along here: showBookTitle reads it from bookOpen and
    // from the document's failed path. bookOpened is emitted in either case.
    refreshAfterOpen();
    stateSaver_->bookOpened();
    emit bookOpened(path);
}

void MainWindow::tellDamage() {
    const QString& book = document_.openedBookPath();
    if (!state_.bookOpen || book.isEmpty() || damageToldFor_ == book) {
        return;
    }
    const std::optional<RecordDamage> damage = pagination_->damageFoundIn(book);
    if (!damage || damage->damaged == 0) {
        return;
    }
    // Noted before the notice is shown, so a check that reports while showNotice runs does not
    // tell the same damage twice. A check that finds nothing leaves the path unset, and a later
    // one can still speak.
    damageToldFor_ = book;
    view_->showNotice(damagedRecordsMessage(book, *damage));
}

void MainWindow::refreshAfterOpen() {
    // An offer to go on from the other end was made for the book searched
    // then, not for this one.
    searchEntry_.offerWrap({}, 0);
    view_->redrawNow();
    showBookTitle();
}

void MainWindow::showBookTitle() {
    const ReaderState& state = state_;
    const QString title = bookTitle(state);
    setWindowTitle(state.bookOpen ? title + QStringLiteral(" - palmleaf")
                                  : QStringLiteral("palmleaf"));
    // Three cases: an open book shows its title, a failed open shows the file's name with the
    // reason as tool tip, and otherwise the title for no book stands. The last branch also clears
    // the tip, or an old failure would linger over a good book.
    if (!state.bookOpen && !document_.failedBookPath().isEmpty()) {
        // The book that did not open keeps its name over "No book", and
        // says why under the pointer, after its notice is closed.
        // A name too long for the label, which has no space to wrap at,
        // keeps its start and its extension.
        const QString name = QFileInfo(document_.failedBookPath()).fileName();
        titleLabel_->setText(titleLabel_->fontMetrics().elidedText(
            name, Qt::ElideMiddle, titleLabel_->contentsRect().width()));
        titleLabel_->setToolTip(openFailedMessage(document_.failedBookPath(), document_.failure()));
    } else {
        titleLabel_->setText(title);
        titleLabel_->setToolTip({});
    }
    titleLabel_->repaint();
}

void MainWindow::updatePageLabel() {
    ReaderState& state = state_;
    if (!state.bookOpen) {
        // The view's drawn signal is connected before pagination_ is made, so a drawing in between
        // arrives with it still null.
        if (pagination_) {
            pagination_->stop();
        }
        pageLabel_->setText(fromBookText(pageLabelText(state)));
    } else {
        // follow comes before result, so that the count asked for belongs to the present book,
        // settings and view size; a resize therefore reaches it with the next drawing.
        pagination_->follow(document_.openedBookPath(),
                            paginationSettingsOf(state, Size{view_->width(), view_->height()}));
        const int percent = percentShown(state);
        if (Pagination* exact = pagination_->result()) {
            // The page shown is the one of the exact layout that holds its start.
            numberShownPage(state, *exact, pagination_->measure());
            pageLabel_->setText(
                pageLabelWithCount(state.pageNumber, exact->pageCount(), true, percent));
        } else {
            pageLabel_->setText(pageLabelWithCount(state.pageNumber, 0, false, percent));
        }
    }
    pageLabel_->update();
    menus_.updateActions();
}

DialogContext MainWindow::dialogContext() {
    return {state_, *view_, *pagination_, searchEntry_, [this] { commands_.runBookSearch(true); },
            this};
}

void MainWindow::executeCommand(int32_t number) {
    commands_.run(number);
    stateSaver_->noteChange();
    // Asked after the command has run, so a command that leaves no book open does not emit
    // readingChosen. The change is noted for every number, known or not.
    if (choosesReading(number) && state_.bookOpen) {
        emit readingChosen();
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (!keys_.keyPressed(*event)) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::BackButton || event->button() == Qt::ForwardButton) {
        executeCommand(event->button() == Qt::BackButton ? command::back : command::forward);
        event->accept();
        return;
    }
    QMainWindow::mousePressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    emit closing();
    QMainWindow::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers no drop unless the drag was accepted on entry, so this test has to agree with
    // the one in dropEvent.
    if (!droppedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (!path.isEmpty()) {
        event->acceptProposedAction();
        openFile(path);
    }
}

} // namespace palmleaf::app
