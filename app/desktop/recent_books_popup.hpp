#pragma once
// The recent books pop-up, shown by the recent-books command and by a
// pen-down on the title label: a small pop-up list
// of the open book (marked, under its title) and the recent books after
// it (under their kept titles, else their file names), newest first, the
// missing ones dimmed, one that did not open named so. Choosing a book opens it
// through the open-file operation; choosing the open book changes
// nothing, as switching to the running task would not.

#include "app/desktop/recent_books_list.hpp"

#include <QList>
#include <QMenu>
#include <QString>

namespace palmleaf::app {

struct RecentBookEntry {
    QString path;
    QString text;
    bool current = false;  // the open book
    bool available = true; // its file is there
    QString tip;           // under the pointer; the path when empty
};

// The open book first (when openBookPath is not empty; shown as its title,
// or its file name when it has none), then every recent book but that one.
QList<RecentBookEntry> recentBookEntries(const QString& openBookPath, const QString& openBookTitle,
                                         const QList<RecentBook>& recent);

class RecentBooksPopup : public QMenu {
    Q_OBJECT
  public:
    explicit RecentBooksPopup(QWidget* parent = nullptr);
    void setEntries(const QList<RecentBookEntry>& entries);

  signals:
    // A book other than the open one was chosen.
    void bookChosen(const QString& path);
};

} // namespace palmleaf::app
