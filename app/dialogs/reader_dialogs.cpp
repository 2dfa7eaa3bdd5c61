#include "app/dialogs/reader_dialogs.hpp"

#include "app/commands/commands.hpp"
#include "app/commands/resources.hpp"
#include "app/core/book_text_codec.hpp"
#include "app/core/reader_module.hpp"
#include "app/dialogs/dialog_rules.hpp"
#include "app/window/background_pagination.hpp"
#include "app/window/reader_app_ui.hpp"
#include "app/window/reader_view.hpp"
#include "layout/text_search.hpp"
#include "reader_state.hpp"
#include "store/bookmarks.hpp"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace palmleaf::app {

namespace {

constexpr int buttonGo = 1;

// Runs an engine rule with the view's surface and gives its result.
template <typename Rule> bool withView(ReaderView& view, Rule rule) {
    bool result = false;
    view.withSurface([&](DrawingSurface& surface) { result = rule(readerState(), surface); });
    return result;
}

// The exact pagination of the book shown, when it is done.
Pagination* exactPagination() {
    ReaderAppUi* appUi = readerModule().appUi;
    return appUi ? appUi->pagination().result() : nullptr;
}

} // namespace

BookDetailsDialog::BookDetailsDialog(ReaderView& view, QWidget* parent)
    : ReaderDialog(view, QStringLiteral("Book details"), parent) {
    auto* form = new QFormLayout;
    int control = controlFirstBookDetail;
    for (const BookDetail& detail : bookDetails(readerState())) {
        auto* value = new QLabel(this);
        value->setWordWrap(true);
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        number(*value, control++);
        form->addRow(QString::fromStdString(detail.label), value);
        values_.push_back(value);
    }
    body().addLayout(form);
    addButton(buttonOk, QStringLiteral("OK"));
}

void BookDetailsDialog::initialise() {
    const std::vector<BookDetail> details = bookDetails(readerState());
    for (std::size_t i = 0; i < details.size() && i < values_.size(); ++i) {
        values_[i]->setText(fromBookText(details[i].value));
    }
}

bool BookDetailsDialog::okToExit(int) {
    return true;
}

GoToPageDialog::GoToPageDialog(ReaderView& view, QWidget* parent)
    : ReaderDialog(view, QStringLiteral("Go to page"), parent) {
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
    ReaderState& state = readerState();
    pages_ = pageCount(state, exactPagination());
    page_->setSuffix(QStringLiteral(" ") + QString::fromStdString(pageRangeText(pages_)));
    page_->setRange(0, 999999999);
    page_->setValue(state.pageNumber);
    page_->selectAll();
    refusal_->hide();
}

bool GoToPageDialog::okToExit(int) {
    const int32_t page = page_->value();
    Pagination* exact = exactPagination();
    if (!isPageInRange(pages_, page)) {
        refusal_->setText(QString::fromStdString(pageRangeRefusal(pages_)));
        refusal_->show();
        page_->selectAll();
        return false;
    }
    return withView(view(), [page, exact](ReaderState& state, DrawingSurface& surface) {
        return goToPageNumber(state, surface, page, exact,
                              exact ? &readerModule().appUi->pagination().measure() : nullptr);
    });
}

SearchDialog::SearchDialog(ReaderView& view, QWidget* parent)
    : ReaderDialog(view, QStringLiteral("Search"), parent) {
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
    addButton(buttonGo, QStringLiteral("Find"));
    addCancelButton(QStringLiteral("Close"));
}

void SearchDialog::initialise() {
    const ReaderState& state = readerState();
    text_->clear();
    // As typed, whichever encoding the book read in then.
    ReaderAppUi* appUi = readerModule().appUi;
    text_->setText(appUi ? appUi->searchEntry().shown(state)
                         : fromBookText(state, state.searchText.view()));
    text_->selectAll();
    matchCase_->setChecked(state.searchMatchCase);
    wholeWord_->setChecked(state.searchWholeWord);
}

bool SearchDialog::okToExit(int) {
    ReaderAppUi* appUi = readerModule().appUi;
    SearchEntry unkept;
    SearchEntry& entry = appUi ? appUi->searchEntry() : unkept;
    ReaderState& state = readerState();
    const bool representable = entry.enter(state, text_->text());
    const bool matchCase = matchCase_->isChecked();
    const bool wholeWord = wholeWord_->isChecked();
    const FixedText<searchTextLimit> text = state.searchText;
    setSearchSettings(state, text.view(), matchCase, wholeWord);
    if (state.searchText.empty()) {
        return false; // stays open without a word
    }
    if (!representable) {
        view().showInformation(QString::fromUtf8(stringResource(stringNotFound).data()));
        return false;
    }
    if (appUi) {
        runBookSearch(*appUi, true);
    }
    return false; // stays open: Find again finds the next
}

BookmarkListDialog::BookmarkListDialog(ReaderView& view, QWidget* parent)
    : ReaderDialog(view, QStringLiteral("Bookmarks"), parent) {
    list_ = new QListWidget(this);
    number(*list_, controlBookmarkList);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    body().addWidget(list_);
    addButton(buttonGo, QStringLiteral("Go to"));
    addButton(buttonDeleteBookmark, QStringLiteral("Delete"));
    addCancelButton(QStringLiteral("Close"));
    connect(list_, &QListWidget::itemActivated, this, [this] { press(buttonGo); });
}

void BookmarkListDialog::initialise() {
    list_->clear();
    for (const std::string& item : bookmarkListItems(readerState())) {
        list_->addItem(fromBookText(readerState(), item));
    }
    if (list_->count() > 0) {
        list_->setCurrentRow(0);
    }
}

bool BookmarkListDialog::okToExit(int pressed) {
    const int32_t current = list_->currentItem() ? list_->currentRow() : -1;
    if (pressed == buttonDeleteBookmark) {
        (void)deleteFromBookmarkList(readerState(), current);
        initialise();
        if (current >= 0 && list_->count() > 0) {
            list_->setCurrentRow(current < list_->count() ? current : list_->count() - 1);
        }
        repaint();
        view().redrawLater();
        return false;
    }
    return withView(view(), [current](ReaderState& state, DrawingSurface& surface) {
        return goToBookmark(state, surface, current);
    });
}

AddBookmarkDialog::AddBookmarkDialog(ReaderView& view, QWidget* parent)
    : ReaderDialog(view, QStringLiteral("Add bookmark"), parent) {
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
    name_->setText(fromBookText(readerState(), proposedBookmarkName(readerState())));
    name_->selectAll();
}

bool AddBookmarkDialog::okToExit(int) {
    std::string bytes;
    (void)toBookText(readerState(), name_->text(), bytes);
    if (!addBookmarkFromDialog(readerState(), bytes)) {
        return false;
    }
    view().redrawLater();
    return true;
}

} // namespace palmleaf::app
