/*
 * Turns the open book and the recent list into rows, and rows into menu items. The two steps are
 * separate: recentBookEntries() decides order, text and marks, and setEntries() replaces the whole
 * menu with what it is given, so the rows are only as fresh as the last call.
 */
#include "app/desktop/recent_books_popup.hpp"

#include <QAction>
#include <QFileInfo>

namespace palmleaf::app {

namespace {

QString menuText(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

QList<RecentBookEntry> recentBookEntries(const QString& openBookPath, const QString& openBookTitle,
                                         const QList<RecentBook>& recent) {
    QList<RecentBookEntry> entries;
    // The recent paths are in the form recentBookKey() gives; without the same form here the open
    // book could show up a second time below.
    const QString open = recentBookKey(openBookPath);
    if (!open.isEmpty()) {
        const QString title = openBookTitle.trimmed();
        entries.append(
            {open, title.isEmpty() ? QFileInfo(open).fileName() : title, true, true, open});
    }
    for (const RecentBook& book : recent) {
        if (book.path != open) {
            entries.append(
                {book.path, recentBookName(book), false, book.exists, recentBookTip(book)});
        }
    }
    return entries;
}

RecentBooksPopup::RecentBooksPopup(QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("recentBooksPopup"));
    setToolTipsVisible(true);
}

void RecentBooksPopup::setEntries(const QList<RecentBookEntry>& entries) {
    clear();
    if (entries.isEmpty()) {
        addAction(QStringLiteral("No books"))->setEnabled(false);
        return;
    }
    for (const RecentBookEntry& entry : entries) {
        QAction* action = addAction(menuText(entry.text));
        action->setToolTip(entry.tip.isEmpty() ? entry.path : entry.tip);
        action->setData(entry.path);
        action->setEnabled(entry.available);
        if (entry.current) {
            action->setCheckable(true);
            action->setChecked(true);
            addSeparator();
            // A click on a checkable item toggles it, which would take the mark off the open book;
            // this puts it back, and bookChosen is not emitted.
            connect(action, &QAction::triggered, action, [action] { action->setChecked(true); });
            continue;
        }
        const QString path = entry.path;
        connect(action, &QAction::triggered, this, [this, path] { emit bookChosen(path); });
    }
}

} // namespace palmleaf::app
