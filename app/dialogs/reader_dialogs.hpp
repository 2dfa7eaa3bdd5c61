#pragma once
// The dialogs of the reader's commands, on the one ReaderDialog base:
// go to page (19), search (20), the bookmark list (22) and add bookmark
// (24), and the book details and the recent messages. Their rules live
// in dialog_rules.hpp; these only show the controls and hand their values
// over.

#include "app/dialogs/reader_dialog.hpp"

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace palmleaf::app {

// File > Book details of any book: what bookDetails lists, read only.
// A book whose header names a details position gets a second button that
// closes the dialog to show that page (detailsPageChosen).
class BookDetailsDialog : public ReaderDialog {
    Q_OBJECT
  public:
    explicit BookDetailsDialog(const DialogContext& context);
    // Closed through the button that shows the book's own details page.
    bool detailsPageChosen() const { return detailsPageChosen_; }

  protected:
    void initialise() override;
    bool exitAllowed(int button) override;

  private:
    std::vector<QLabel*> values_;
    bool detailsPageChosen_ = false;
};

// Help > Recent messages: every note of the session, oldest first, with
// its time, those that stayed until closed marked; Copy puts them all on
// the clipboard as text.
class MessagesDialog : public ReaderDialog {
    Q_OBJECT
  public:
    explicit MessagesDialog(const DialogContext& context);

  protected:
    void initialise() override;
    bool exitAllowed(int button) override;

  private:
    QListWidget* list_ = nullptr;
};

class GoToPageDialog : public ReaderDialog {
    Q_OBJECT
  public:
    explicit GoToPageDialog(const DialogContext& context);

  protected:
    void initialise() override;
    bool exitAllowed(int button) override;

  private:
    QSpinBox* page_ = nullptr;
    QLabel* refusal_ = nullptr;
    int32_t pages_ = 1;
};

// Stays open after each search: every press of Find finds the next word.
class SearchDialog : public ReaderDialog {
    Q_OBJECT
  public:
    explicit SearchDialog(const DialogContext& context);

  protected:
    void initialise() override;
    bool exitAllowed(int button) override;

  private:
    QLineEdit* text_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* ignoreDiacritics_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
};

// Delete keeps the dialog open; Go to shows the chosen bookmark's page.
// Both are dimmed while no bookmark is chosen; an empty list says how to
// add one.
class BookmarkListDialog : public ReaderDialog {
    Q_OBJECT
  public:
    explicit BookmarkListDialog(const DialogContext& context);

  protected:
    void initialise() override;
    bool exitAllowed(int button) override;

  private:
    void followChoice();

    QListWidget* list_ = nullptr;
    QLabel* empty_ = nullptr;
};

// Proposes the first three words of the page; an empty name keeps it open.
class AddBookmarkDialog : public ReaderDialog {
    Q_OBJECT
  public:
    explicit AddBookmarkDialog(const DialogContext& context);

  protected:
    void initialise() override;
    bool exitAllowed(int button) override;

  private:
    QLineEdit* name_ = nullptr;
};

} // namespace palmleaf::app
