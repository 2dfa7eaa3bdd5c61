/*
 * Keeps the recent books as three settings values, an ordered list of paths and two maps keyed by
 * path for titles and failures, and fills a menu from them. Nothing is cached: paths() reads and
 * filters the stored list afresh, and books(), put() and retitle() build on it. Both ways of
 * adding a book end in put(), which brings all three values into step, so that the maps name no
 * book the list has dropped. Paths have to go through recentBookKey() before they are compared or
 * looked up, since the maps are keyed by its result.
 */
#include "app/desktop/recent_books_list.hpp"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariantMap>

namespace palmleaf::app {

namespace {

const QString recentBooksKey = QStringLiteral("recent/books");
const QString recentTitlesKey = QStringLiteral("recent/titles");
const QString recentFailuresKey = QStringLiteral("recent/failures");
const QString reasonKey = QStringLiteral("reason");
const QString damagedKey = QStringLiteral("damaged");

// Menu texts take "&" as the mnemonic mark; a file name shows its own.
QString menuText(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

// canonicalFilePath() is empty for a file that is not there, so a missing book falls back to its
// absolute path, tidied as text without following links: "/a/../b" becomes "/b".
QString recentBookKey(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

QString recentBookName(const RecentBook& book) {
    const QString name = book.title.isEmpty() ? QFileInfo(book.path).fileName() : book.title;
    if (book.failure.isEmpty()) {
        return name;
    }
    return name + (book.damaged ? QStringLiteral(" (Damaged)") : QStringLiteral(" (Cannot open)"));
}

QString recentBookTip(const RecentBook& book) {
    return book.failure.isEmpty() ? book.path : book.path + QLatin1Char('\n') + book.failure;
}

RecentBooks::RecentBooks(QSettings& settings) : settings_(settings) {}

QStringList RecentBooks::paths() const {
    QStringList kept;
    for (const QString& entry : settings_.value(recentBooksKey).toStringList()) {
        // A relative entry is dropped here because recentBookKey() would resolve it against the
        // working directory. Two spellings of one file give the same key, and contains() lets only
        // the first, newer one in.
        const QString path = QDir::isAbsolutePath(entry) ? recentBookKey(entry) : QString();
        if (!path.isEmpty() && !kept.contains(path)) {
            kept << path;
        }
        if (kept.size() == recentBooksLimit) {
            break;
        }
    }
    return kept;
}

QList<RecentBook> RecentBooks::books() const {
    const QVariantMap failures = settings_.value(recentFailuresKey).toMap();
    QList<RecentBook> books;
    for (const QString& path : paths()) {
        // A path without a stored failure gives an empty map, whose reason reads as an empty
        // string and whose damaged flag reads as false: the values of a book that opened.
        const QVariantMap failure = failures.value(path).toMap();
        books.append({path, QFileInfo(path).isFile(), title(path),
                      failure.value(reasonKey).toString(), failure.value(damagedKey).toBool()});
    }
    return books;
}

void RecentBooks::add(const QString& path, const QString& title) {
    put(recentBookKey(path), title, {});
}

// The empty title makes put() keep the stored one. add() passes an empty failure instead, and that
// is how a good open wipes an earlier failure.
void RecentBooks::addFailed(const QString& path, const QString& reason, bool damaged) {
    put(recentBookKey(path), {}, {{reasonKey, reason}, {damagedKey, damaged}});
}

void RecentBooks::put(const QString& key, const QString& title, const QVariantMap& failure) {
    if (key.isEmpty()) {
        return;
    }
    QStringList list = paths();
    // Taking key out before putting it in front keeps it single. With ten books stored, a known
    // one leaves the size at ten, while a new one makes eleven and the loop drops the oldest.
    list.removeAll(key);
    list.prepend(key);
    while (list.size() > recentBooksLimit) {
        list.removeLast();
    }
    settings_.setValue(recentBooksKey, list);
    // Titles and failures of books that left the list go with them.
    const QVariantMap storedTitles = settings_.value(recentTitlesKey).toMap();
    const QVariantMap storedFailures = settings_.value(recentFailuresKey).toMap();
    QVariantMap titles;
    QVariantMap failures;
    for (const QString& kept : list) {
        const QString given = kept == key ? title.simplified() : QString();
        const QString known = given.isEmpty() ? storedTitles.value(kept).toString() : given;
        if (!known.isEmpty()) {
            titles.insert(kept, known);
        }
        const QVariantMap failed = kept == key ? failure : storedFailures.value(kept).toMap();
        // The reason decides whether there is a failure: with an empty one nothing is stored,
        // whatever the damaged flag says.
        if (!failed.value(reasonKey).toString().isEmpty()) {
            failures.insert(kept, failed);
        }
    }
    settings_.setValue(recentTitlesKey, titles);
    if (failures.isEmpty()) {
        settings_.remove(recentFailuresKey);
    } else {
        settings_.setValue(recentFailuresKey, failures);
    }
}

void RecentBooks::retitle(const QString& path, const QString& title) {
    const QString key = recentBookKey(path);
    if (key.isEmpty() || !paths().contains(key)) {
        return;
    }
    QVariantMap titles = settings_.value(recentTitlesKey).toMap();
    const QString given = title.simplified();
    if (given.isEmpty()) {
        titles.remove(key);
    } else {
        titles.insert(key, given);
    }
    settings_.setValue(recentTitlesKey, titles);
}

QString RecentBooks::title(const QString& path) const {
    return settings_.value(recentTitlesKey).toMap().value(recentBookKey(path)).toString();
}

void RecentBooks::clear() {
    settings_.remove(recentBooksKey);
    settings_.remove(recentTitlesKey);
    settings_.remove(recentFailuresKey);
}

QString RecentBooks::lastReadable() const {
    for (const RecentBook& book : books()) {
        if (book.exists && book.failure.isEmpty()) {
            return book.path;
        }
    }
    return {};
}

RecentBooksMenu::RecentBooksMenu(RecentBooks& books, QWidget* parent)
    : QMenu(QStringLiteral("&Recent books"), parent), books_(books) {
    setObjectName(QStringLiteral("recentBooks"));
    setToolTipsVisible(true);
    connect(this, &QMenu::aboutToShow, this, &RecentBooksMenu::refill);
}

void RecentBooksMenu::refill() {
    // This is the menu's own clear(), which removes the items only; books_.clear() below empties
    // the stored list.
    clear();
    const QList<RecentBook> books = books_.books();
    if (books.isEmpty()) {
        addAction(QStringLiteral("No recent books"))->setEnabled(false);
        return;
    }
    int number = 0;
    for (const RecentBook& book : books) {
        ++number;
        const QString name = menuText(recentBookName(book));
        // Books 1 to 9 answer to their digit and the tenth to 0. The name goes in with the last
        // arg(), so a "%1" within a title stays as it is.
        QAction* action = addAction(number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(name)
                                                : QStringLiteral("1&0 %1").arg(name));
        action->setToolTip(recentBookTip(book));
        action->setData(book.path);
        action->setEnabled(book.exists);
        const QString path = book.path;
        connect(action, &QAction::triggered, this, [this, path] { emit bookChosen(path); });
    }
    addSeparator();
    connect(addAction(QStringLiteral("Clear list")), &QAction::triggered, this, [this] {
        books_.clear();
        refill();
    });
}

} // namespace palmleaf::app
