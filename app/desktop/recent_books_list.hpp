#pragma once
// The books that opened last: at most ten absolute paths, newest first,
// kept in the reader's settings under "recent/books". A book that opens
// again moves to the front; the list keeps a book whose file has gone, so
// that it comes back when the file does, but the menu shows it dimmed and
// --continue passes over it. The stored list is outside input (the
// settings file may be edited by hand): entries that are not absolute
// paths, duplicates and entries past the tenth are dropped when it is read.
//
// Each book's title is kept beside it ("recent/titles", by path) so that
// the menu can name books as their covers do; a book kept before titles
// were, or without one, goes by its file name.
//
// RecentBooksMenu is File > Recent books: filled from the list each time
// it opens, one item per book ("&1 Title", the whole path as its tip), the
// missing ones dimmed, then "Clear list"; choosing a book emits bookChosen
// with its path.

#include <QList>
#include <QMenu>
#include <QString>
#include <QStringList>

class QSettings;

namespace palmleaf::app {

inline constexpr int recentBooksLimit = 10;

struct RecentBook {
    QString path;
    bool exists = false;
    QString title; // empty when none is kept
};

class RecentBooks {
  public:
    explicit RecentBooks(QSettings& settings);

    // The stored paths, newest first.
    QStringList paths() const;
    // The same, each with whether its file is there now and its title.
    QList<RecentBook> books() const;
    // Puts path (made absolute) first and keeps the newest ten, with its
    // title when one is given.
    void add(const QString& path, const QString& title = {});
    // Keeps title for path (none when empty) where the list holds it, in
    // its place: the title read again, as after a character-set choice.
    void retitle(const QString& path, const QString& title);
    // The title kept for path; empty when none is.
    QString title(const QString& path) const;
    // Forgets every book.
    void clear();
    // The newest book whose file exists, or empty: what --continue opens.
    QString lastReadable() const;

  private:
    QSettings& settings_;
};

// The absolute, cleaned form under which a book is kept.
QString recentBookKey(const QString& path);

class RecentBooksMenu : public QMenu {
    Q_OBJECT
  public:
    explicit RecentBooksMenu(RecentBooks& books, QWidget* parent = nullptr);
    // Rebuilds the items from the list (done before each showing).
    void refill();

  signals:
    void bookChosen(const QString& path);

  private:
    RecentBooks& books_;
};

} // namespace palmleaf::app
