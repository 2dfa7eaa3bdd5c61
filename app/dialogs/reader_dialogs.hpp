#pragma once
// The four dialogs of the reader's commands, on the one ReaderDialog base:
// go to page (19), search (20), the bookmark list (22) and add bookmark
// (24). Their rules live in dialog_rules.hpp; these only show the controls
// and hand their values over.

#include "app/dialogs/reader_dialog.hpp"

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace palmleaf::app {

// File > Book details of a MOBI book: its title, author, publisher,
// language and description, read only.
class BookDetailsDialog : public ReaderDialog {
    Q_OBJECT
  public:
    explicit BookDetailsDialog(const DialogContext& context);

  protected:
    void initialise() override;
    bool exitAllowed(int button) override;

  private:
    std::vector<QLabel*> values_;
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
class BookmarkListDialog : public ReaderDialog {
    Q_OBJECT
  public:
    explicit BookmarkListDialog(const DialogContext& context);

  protected:
    void initialise() override;
    bool exitAllowed(int button) override;

  private:
    QListWidget* list_ = nullptr;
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
