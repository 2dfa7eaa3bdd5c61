#pragma once
// The desktop's nearest equivalent of the handheld's task list, shown by
// command 4097 and by a pen-down on the title label: a small pop-up list
// of the open book (marked, under its title) and the recent books after
// it (under their kept titles, else their file names), newest first, the
// missing ones dimmed. Choosing a book opens it
// through the open-file operation; choosing the open book changes
// nothing, as switching to the running task would not.

#include "app/desktop/recent_books_list.hpp"

#include <QList>
#include <QMenu>
#include <QString>

namespace palmleaf::app {

struct TaskListEntry {
    QString path;
    QString text;
    bool current = false;  // the open book
    bool available = true; // its file is there
};

// The open book first (when openBookPath is not empty; shown as its title,
// or its file name when it has none), then every recent book but that one.
QList<TaskListEntry> taskListEntries(const QString& openBookPath, const QString& openBookTitle,
                                     const QList<RecentBook>& recent);

class TaskList : public QMenu {
    Q_OBJECT
  public:
    explicit TaskList(QWidget* parent = nullptr);
    void setEntries(const QList<TaskListEntry>& entries);

  signals:
    // A book other than the open one was chosen.
    void bookChosen(const QString& path);
};

} // namespace palmleaf::app
