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
// were, or without one, goes by its file name. A book is kept under its
// canonical path, so that a link to it, or another spelling of its folder,
// names the same entry.
//
// A book that did not open is kept too, first, with why
// ("recent/failures", by path): the menus name it "Damaged" (or "Cannot
// open", for a sound file the reader refuses, such as a protected book),
// the reason under the pointer; --continue passes over it, and a later
// open that opens it forgets the failure.
//
// RecentBooksMenu is File > Recent books: filled from the list each time
// it opens, one item per book ("&1 Title", the whole path as its tip), the
// missing ones dimmed, then "Clear list"; choosing a book emits bookChosen
// with its path.

#include <QList>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QSettings;

namespace palmleaf::app {

inline constexpr int recentBooksLimit = 10;

struct RecentBook {
    QString path;
    bool exists = false;
    QString title;        // empty when none is kept
    QString failure;      // why its last open failed; empty when it opened
    bool damaged = false; // that failure found the file damaged
};

// How the menus name a book: its title, else its file name, with
// " (Damaged)" or " (Cannot open)" after a failed open.
QString recentBookName(const RecentBook& book);
// Its tip: the path, and under it why it did not open.
QString recentBookTip(const RecentBook& book);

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
    // Puts path first as a book that did not open, saying why (reason) and
    // whether the file was found damaged; its title, if kept, stays.
    void addFailed(const QString& path, const QString& reason, bool damaged);
    // Keeps title for path (none when empty) where the list holds it, in
    // its place: the title read again, as after a character-set choice.
    void retitle(const QString& path, const QString& title);
    // The title kept for path; empty when none is.
    QString title(const QString& path) const;
    // Forgets every book.
    void clear();
    // The newest book whose file exists and did not fail, or empty: what
    // --continue opens.
    QString lastReadable() const;

  private:
    // Puts key first, keeps the newest ten, and drops what is kept beside
    // the books that left; title and failure are key's own (a title empty
    // keeps the one stored).
    void put(const QString& key, const QString& title, const QVariantMap& failure);

    QSettings& settings_;
};

// The form under which a book is kept: its canonical path when the file is
// there, else its absolute, cleaned path.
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
