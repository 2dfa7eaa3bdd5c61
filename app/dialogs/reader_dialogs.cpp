/*
 * Builds the reader's dialogs for book details, messages, page number, search and bookmarks, and
 * joins their controls to the engine rules. Constructors create the controls, initialise fills
 * them from the current state, and exitAllowed reads them back when a button is pressed. Text
 * crosses between the book's bytes and QString on the way in and out, and rules that move the page
 * run with the view's surface. Some dialogs do their work in exitAllowed and return false, so that
 * they stay open for the next press.
 */
#include "app/dialogs/reader_dialogs.hpp"

#include "app/commands/resources.hpp"
#include "app/core/book_text_codec.hpp"
#include "app/dialogs/dialog_rules.hpp"
#include "app/dialogs/search_entry.hpp"
#include "app/window/background_pagination.hpp"
#include "app/window/reader_view.hpp"
#include "layout/text_search.hpp"
#include "reader_state.hpp"
#include "store/bookmarks.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace palmleaf::app {

namespace {

// The main button of the go to page, search, bookmark list and add bookmark dialogs. It is added
// first in each, which makes it the default that Enter presses.
constexpr int buttonGo = 1;

// Runs an engine rule with the view's surface and gives its result.
template <typename Rule> bool withView(ReaderView& view, ReaderState& state, Rule rule) {
    // Starts as false, so if the rule is not run the dialog stays open.
    bool result = false;
    view.withSurface([&](DrawingSurface& surface) { result = rule(state, surface); });
    return result;
}

} // namespace

BookDetailsDialog::BookDetailsDialog(const DialogContext& context)
    : ReaderDialog(context, QStringLiteral("Book details")) {
    auto* form = new QFormLayout;
    int control = controlFirstBookDetail;
    // Only the labels are used here; initialise sets the values. Both walk bookDetails in the same
    // order, so values_[i] belongs to details[i].
    for (const BookDetail& detail : bookDetails(state())) {
        auto* value = new QLabel(this);
        value->setWordWrap(true);
        // Book text may hold characters that look like markup; as plain text the label shows them
        // instead of interpreting them.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        number(*value, control++);
        form->addRow(QString::fromStdString(detail.label), value);
        values_.push_back(value);
    }
    body().addLayout(form);
    addButton(buttonOk, QStringLiteral("OK"));
    // The button is there only when the book has a details page to show.
    if (!isNoPosition(state().metadataPosition)) {
        addButton(buttonDetailsPage, QStringLiteral("Show the details page"));
    }
}

void BookDetailsDialog::initialise() {
    const std::vector<BookDetail> details = bookDetails(state());
    for (std::size_t i = 0; i < details.size() && i < values_.size(); ++i) {
        const std::string& value = details[i].value;
        // Each kind of text needs its own decoding: the title goes through bookTitle, other book
        // bytes through fromBookText, and the reader's own words are ASCII. Reading book bytes as
        // UTF-8 would garble a book in another encoding.
        switch (details[i].text) {
        case DetailText::Title:
            values_[i]->setText(bookTitle(state()));
            break;
        case DetailText::Book:
            values_[i]->setText(fromBookText(state(), value));
            break;
        case DetailText::Plain:
            values_[i]->setText(QString::fromStdString(value));
            break;
        }
    }
    // Cleared before each run, so a run that is cancelled does not keep the choice of an earlier
    // one.
    detailsPageChosen_ = false;
}

// Both buttons close the dialog; the flag is what tells them apart afterwards.
bool BookDetailsDialog::exitAllowed(int pressed) {
    detailsPageChosen_ = pressed == buttonDetailsPage;
    return true;
}

MessagesDialog::MessagesDialog(const DialogContext& context)
    : ReaderDialog(context, QStringLiteral("Recent messages")) {
    list_ = new QListWidget(this);
    number(*list_, controlMessageList);
    list_->setWordWrap(true);
    list_->setMinimumWidth(480);
    body().addWidget(list_);
    addButton(buttonCopyMessages, QStringLiteral("Copy"));
    addCancelButton(QStringLiteral("Close"));
}

void MessagesDialog::initialise() {
    list_->clear();
    const QList<LoggedNotice>& notices = view().noticeLog().notices();
    if (notices.isEmpty()) {
        // This row is a notice, not a message: without flags it cannot be selected, and Copy is
        // disabled because exitAllowed copies whatever rows the list holds.
        list_->addItem(QStringLiteral("No messages yet"));
        list_->item(0)->setFlags(Qt::NoItemFlags);
        button(buttonCopyMessages)->setEnabled(false);
        return;
    }
    const QIcon lasting = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const LoggedNotice& notice : notices) {
        // Passing the list as parent appends the item to it and gives the list ownership.
        auto* item = new QListWidgetItem(notice.time.toString(QStringLiteral("HH:mm:ss")) +
                                             QStringLiteral("  ") + notice.text,
                                         list_);
        if (notice.kind == NoticeKind::Lasting) {
            item->setIcon(lasting);
        }
    }
    button(buttonCopyMessages)->setEnabled(true);
    list_->scrollToBottom();
}

// Copy is the only button that gets here, as Close rejects without asking. Rows are copied as
// shown, time included, one to a line with a newline after the last; the warning icon leaves no
// trace in the text.
bool MessagesDialog::exitAllowed(int) {
    QStringList lines;
    for (int row = 0; row < list_->count(); ++row) {
        lines << list_->item(row)->text();
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    return false; // stays open
}

GoToPageDialog::GoToPageDialog(const DialogContext& context)
    : ReaderDialog(context, QStringLiteral("Go to page")) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Page"), this));
    page_ = new QSpinBox(this);
    number(*page_, controlPageNumber);
    row->addWidget(page_);
    body().addLayout(row);
    // A number outside the book is refused with the range, never cut to a
    // page it does not name: the field takes any number.
    refusal_ = new QLabel(this);
    refusal_->setObjectName(QStringLiteral("pageRangeRefusal"));
    refusal_->hide();
    body().addWidget(refusal_);
    addButton(buttonGo, QStringLiteral("Go to"));
    addCancelButton(QStringLiteral("Cancel"));
}

void GoToPageDialog::initialise() {
    ReaderState& state = this->state();
    // The count is kept in pages_, so the number typed is later checked against the same range
    // that the suffix shows, even if the pagination finishes meanwhile.
    pages_ = pageCount(state, context().pagination.result());
    page_->setSuffix(QStringLiteral(" ") + QString::fromStdString(pageRangeText(pages_)));
    // The range must be set before the value: a spin box starts with a maximum of 99 and would cut
    // page 250 to 99. Its wide limits let 0 and numbers past the end reach exitAllowed, which
    // refuses them with a message.
    page_->setRange(0, 999999999);
    page_->setValue(state.pageNumber);
    page_->selectAll();
    refusal_->hide();
}

bool GoToPageDialog::exitAllowed(int) {
    const int32_t page = page_->value();
    // Asked for again rather than kept from initialise, since the exact pages may have become
    // ready while the dialog was open. The measuring surface is taken only along with them.
    Pagination* exact = context().pagination.result();
    DrawingSurface* measure = exact ? &context().pagination.measure() : nullptr;
    if (!isPageInRange(pages_, page)) {
        refusal_->setText(QString::fromStdString(pageRangeRefusal(pages_)));
        refusal_->show();
        // The refused number is selected, so typing replaces it.
        page_->selectAll();
        return false;
    }
    return withView(view(), state(), [=](ReaderState& state, DrawingSurface& surface) {
        return goToPageNumber(state, surface, page, exact, measure);
    });
}

SearchDialog::SearchDialog(const DialogContext& context)
    : ReaderDialog(context, QStringLiteral("Search")) {
    text_ = new QLineEdit(this);
    number(*text_, controlSearchText);
    text_->setMaxLength(static_cast<int>(searchTextLimit));
    body().addWidget(text_);
    matchCase_ = new QCheckBox(QStringLiteral("Match case"), this);
    number(*matchCase_, controlMatchCase);
    body().addWidget(matchCase_);
    wholeWord_ = new QCheckBox(QStringLiteral("Whole word"), this);
    number(*wholeWord_, controlWholeWord);
    body().addWidget(wholeWord_);
    ignoreDiacritics_ = new QCheckBox(QStringLiteral("Ignore diacritics"), this);
    number(*ignoreDiacritics_, controlIgnoreDiacritics);
    body().addWidget(ignoreDiacritics_);
    addButton(buttonGo, QStringLiteral("Find"));
    addCancelButton(QStringLiteral("Close"));
}

void SearchDialog::initialise() {
    const ReaderState& state = this->state();
    text_->clear();
    // As typed, whichever encoding the book read in then.
    text_->setText(context().search.shown(state));
    text_->selectAll();
    matchCase_->setChecked(state.searchMatchCase);
    wholeWord_->setChecked(state.searchWholeWord);
    ignoreDiacritics_->setChecked(state.searchIgnoreDiacritics);
}

// The settings are stored before the text is checked, so a changed check box is kept even when no
// search follows. An empty text then ends quietly, a text the book's encoding cannot hold is
// reported as not found without searching, and anything else goes to searchForward.
bool SearchDialog::exitAllowed(int) {
    SearchEntry& entry = context().search;
    ReaderState& state = this->state();
    const bool representable = entry.enter(state, text_->text());
    const bool matchCase = matchCase_->isChecked();
    const bool wholeWord = wholeWord_->isChecked();
    // A copy, because setSearchSettings changes the same state this text comes from; a view into
    // state.searchText could change while it is being read.
    const FixedText<searchTextLimit> text = state.searchText;
    setSearchSettings(state, text.view(), matchCase, wholeWord);
    setSearchIgnoresDiacritics(state, ignoreDiacritics_->isChecked());
    if (state.searchText.empty()) {
        return false; // stays open without a word
    }
    if (!representable) {
        view().showInformation(QString::fromUtf8(stringResource(stringNotFound).data()));
        return false;
    }
    context().searchForward();
    return false; // stays open: Find again finds the next
}

BookmarkListDialog::BookmarkListDialog(const DialogContext& context)
    : ReaderDialog(context, QStringLiteral("Bookmarks")) {
    list_ = new QListWidget(this);
    number(*list_, controlBookmarkList);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    body().addWidget(list_);
    empty_ = new QLabel(
        QStringLiteral("No bookmarks yet: Go > Add bookmark (Ctrl+D) marks the page shown."), this);
    number(*empty_, controlNoBookmarks);
    empty_->setWordWrap(true);
    body().addWidget(empty_);
    addButton(buttonGo, QStringLiteral("Go to"));
    addButton(buttonDeleteBookmark, QStringLiteral("Delete"));
    addCancelButton(QStringLiteral("Close"));
    // Activating an item, by a double click or Enter depending on the platform, does the same as
    // Go to.
    connect(list_, &QListWidget::itemActivated, this, [this] { press(buttonGo); });
    // Qt tracks the current row and the selection separately, and either can change without the
    // other, so both signals update the buttons.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { followChoice(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { followChoice(); });
}

void BookmarkListDialog::followChoice() {
    // A current row alone is not enough: it can remain after its selection is cleared, and then
    // the buttons must be off.
    const bool chosen = list_->currentItem() && list_->currentItem()->isSelected();
    button(buttonGo)->setEnabled(chosen);
    button(buttonDeleteBookmark)->setEnabled(chosen);
    empty_->setVisible(list_->count() == 0);
}

void BookmarkListDialog::initialise() {
    list_->clear();
    for (const std::string& item : bookmarkListItems(state())) {
        list_->addItem(fromBookText(state(), item));
    }
    if (list_->count() > 0) {
        list_->setCurrentRow(0);
    }
    // Needed for an empty list: clearing a list that was empty already need not signal a change,
    // and the buttons and the hint would keep their old state.
    followChoice();
}

bool BookmarkListDialog::exitAllowed(int pressed) {
    // The row number serves as the index into state.bookmarks, which holds because the items are
    // in list order; sorting the widget would make the buttons act on the wrong bookmark.
    const int32_t current = list_->currentItem() ? list_->currentRow() : -1;
    if (pressed == buttonDeleteBookmark) {
        (void)deleteFromBookmarkList(state(), current);
        initialise();
        if (current >= 0 && list_->count() > 0) {
            // initialise has chosen row 0, so the old place is restored. Deleting row 1 of 5
            // leaves row 1 chosen, now the bookmark that followed; deleting row 4, the last,
            // leaves 4 items and chooses row 3.
            list_->setCurrentRow(current < list_->count() ? current : list_->count() - 1);
        }
        followChoice();
        repaint();
        view().redrawLater();
        return false;
    }
    return withView(view(), state(), [current](ReaderState& state, DrawingSurface& surface) {
        return goToBookmark(state, surface, current);
    });
}

AddBookmarkDialog::AddBookmarkDialog(const DialogContext& context)
    : ReaderDialog(context, QStringLiteral("Add bookmark")) {
    body().addWidget(new QLabel(QStringLiteral("Name"), this));
    name_ = new QLineEdit(this);
    number(*name_, controlBookmarkName);
    name_->setMaxLength(static_cast<int>(maxGivenBookmarkName));
    body().addWidget(name_);
    addButton(buttonGo, QStringLiteral("Add"));
    addCancelButton(QStringLiteral("Cancel"));
}

void AddBookmarkDialog::initialise() {
    name_->clear();
    // The proposal is in the book's bytes and is decoded for the field; exitAllowed encodes the
    // name again before it is stored.
    name_->setText(fromBookText(state(), proposedBookmarkName(state())));
    name_->selectAll();
}

bool AddBookmarkDialog::exitAllowed(int) {
    std::string bytes;
    (void)toBookText(state(), name_->text(), bytes);
    // The test for an empty name is made on the encoded bytes, not on the typed text. The redraw
    // below is asked for only once a name has been accepted.
    if (!addBookmarkFromDialog(state(), bytes)) {
        return false;
    }
    view().redrawLater();
    return true;
}

} // namespace palmleaf::app
