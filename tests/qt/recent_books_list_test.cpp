// The recent books: newest first, at most ten, a book opened again moves
// up, missing files kept but dimmed and passed over by --continue, a
// hand-edited list read as far as it is sound; the Recent books menu and
// the recent books pop-up built from it.

#include "app/desktop/recent_books_list.hpp"
#include "app/desktop/recent_books_popup.hpp"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace palmleaf::app;

namespace {

// Separators are left out, so the expected lists name just the entries; a position in the result
// matches one in menu.actions() only up to the first separator.
QStringList actionTexts(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

} // namespace

// Qt Test runs all the slots on one object, so folder_ and the files made in it last from one test
// to the next, while init() empties the settings before each. A test that needs a file missing
// removes it itself.
class RecentBooksTest : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    // RecentBooks reads through this object on each call: tests change a value here and see it at
    // once in a list built earlier. init() replaces the object, so no RecentBooks may outlive its
    // test.
    std::unique_ptr<QSettings> settings_;

    // Makes an empty file and returns its path. With create false it touches nothing and just
    // spells the path, for expected values and for books already made.
    QString book(const QString& name, bool create = true) {
        const QString path = folder_.filePath(name);
        if (create) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly)) {
                // QVERIFY returns without a value, which a function returning QString cannot do,
                // so a failure here ends the whole run.
                qFatal("cannot make %s", qPrintable(path));
            }
        }
        return path;
    }

  private slots:
    void init() {
        settings_ =
            std::make_unique<QSettings>(folder_.filePath("settings.conf"), QSettings::IniFormat);
        // The file stays in folder_ between tests, so a new QSettings would still read the last
        // test's values without this.
        settings_->clear();
    }

    void keepsTheNewestTenNewestFirst() {
        RecentBooks recent(*settings_);
        QStringList expected;
        for (int i = 0; i < 12; ++i) {
            recent.add(book(QStringLiteral("book%1.prc").arg(i)));
            expected.prepend(book(QStringLiteral("book%1.prc").arg(i), false));
        }
        // Twelve books were added; with a limit of ten, book11 down to book2 are left, and book0
        // and book1 have dropped off the end.
        expected = expected.mid(0, recentBooksLimit);
        QCOMPARE(recent.paths(), expected);

        // Opened again: moves to the front, no second entry.
        recent.add(book("book5.prc", false));
        QCOMPARE(recent.paths().size(), recentBooksLimit);
        QCOMPARE(recent.paths().first(), book("book5.prc", false));
        QCOMPARE(recent.paths().count(book("book5.prc", false)), 1);
        // book5 came from the middle of the list, so book11, first until now, is pushed down by
        // exactly one place.
        QCOMPARE(recent.paths().at(1), book("book11.prc", false));

        // Kept in the settings, so a later run sees the same list.
        settings_->sync();
        QSettings again(folder_.filePath("settings.conf"), QSettings::IniFormat);
        QCOMPARE(RecentBooks(again).paths(), recent.paths());
    }

    void keepsAbsoluteCleanPaths() {
        RecentBooks recent(*settings_);
        const QString path = book("a.pdb");
        // The relative path below is resolved against the process's working directory, which stays
        // changed for the tests that follow.
        QVERIFY(QDir::setCurrent(folder_.path()));
        // No folder "sub" is made here: "sub/.." has to be cancelled in the text of the path. The
        // result must equal the absolute path added next, or there would be two entries.
        recent.add(QStringLiteral("./sub/../a.pdb"));
        recent.add(path);
        QCOMPARE(recent.paths(), QStringList{path});
        // An empty path is ignored; it must not become an entry for the working directory.
        recent.add(QString());
        QCOMPARE(recent.paths(), QStringList{path});
    }

    // A link to a book, or the book through a linked folder, is the same
    // book: one entry, under the file's own path.
    void keepsEachFileOnceWhateverPathReachedIt() {
        RecentBooks recent(*settings_);
        QVERIFY(QDir(folder_.path()).mkpath("shelf"));
        const QString path = book("shelf/once.pdb");
        QVERIFY(QFile::link(path, folder_.filePath("once link.pdb")));
        QVERIFY(QFile::link(folder_.filePath("shelf"), folder_.filePath("shelf link")));
        // Only this first add gives a title. The two adds by other paths give none, so the lookup
        // through the link below also shows that they neither lost the title nor filed it under
        // another path.
        recent.add(path, QStringLiteral("Once"));
        recent.add(folder_.filePath("once link.pdb"));
        recent.add(folder_.filePath("shelf link/once.pdb"));
        const QString canonical = QFileInfo(path).canonicalFilePath();
        QCOMPARE(recent.paths(), QStringList{canonical});
        QCOMPARE(recent.title(folder_.filePath("once link.pdb")), QStringLiteral("Once"));
        // A hand-edited list that names it by both paths reads as one entry.
        settings_->setValue("recent/books",
                            QStringList{folder_.filePath("once link.pdb"), canonical});
        QCOMPARE(recent.paths(), QStringList{canonical});
        // The open book is named here through the linked folder and the list holds its own path;
        // they must be matched as one file, or the pop-up would show the book twice.
        QCOMPARE(recentBookEntries(folder_.filePath("shelf link/once.pdb"), "Once", recent.books())
                     .size(),
                 1);
    }

    void missingFilesAreMarkedAndPassedOverByContinue() {
        RecentBooks recent(*settings_);
        QCOMPARE(recent.lastReadable(), QString());
        const QString present = book("present.prc");
        const QString gone = book("gone.prc");
        recent.add(present);
        recent.add(gone);
        // Removed after it was added, so the exists flag has to come from a look at the disk when
        // books() is called.
        QVERIFY(QFile::remove(gone));
        const QList<RecentBook> books = recent.books();
        QCOMPARE(books.size(), 2);
        QCOMPARE(books[0].path, gone);
        QVERIFY(!books[0].exists);
        QVERIFY(books[1].exists);
        // The missing book is the newest, at index 0, so lastReadable() has to go past it to index
        // 1. Once that file is gone too, the answer is an empty string, as for an empty list.
        QCOMPARE(recent.lastReadable(), present);
        QVERIFY(QFile::remove(present));
        QCOMPARE(recent.lastReadable(), QString());
    }

    void readsAHandEditedListAsFarAsItIsSound() {
        // The empty entry, the relative one and the repeat are dropped, and "/b/./two.prc" is
        // cleaned to "/b/two.prc". With the fifteen below that makes 17 sound paths, cut to ten:
        // one, two, and more0 to more7. None of these files has to exist to be listed.
        QStringList stored{"", "/b/one.prc", "relative.prc", "/b/one.prc", "/b/./two.prc"};
        for (int i = 0; i < 15; ++i) {
            stored << QStringLiteral("/b/more%1.prc").arg(i);
        }
        settings_->setValue("recent/books", stored);
        RecentBooks recent(*settings_);
        const QStringList paths = recent.paths();
        QCOMPARE(paths.size(), recentBooksLimit);
        QCOMPARE(paths.mid(0, 3), (QStringList{"/b/one.prc", "/b/two.prc", "/b/more0.prc"}));

        // A value of the wrong type gives an empty list, while a plain string, as below, is read
        // as a list of one.
        settings_->setValue("recent/books", 42);
        QVERIFY(recent.paths().isEmpty());
        settings_->setValue("recent/books", "/b/single.prc");
        QCOMPARE(recent.paths(), QStringList{"/b/single.prc"});
    }

    void menuShowsMissingBooksDimmedAndOpensTheChosenOne() {
        RecentBooks recent(*settings_);
        RecentBooksMenu menu(recent);
        menu.refill();
        QCOMPARE(actionTexts(menu), QStringList{"No recent books"});
        // The placeholder is an entry like the others in the menu, so it has to be disabled to
        // keep it from being chosen.
        QVERIFY(!menu.actions().first()->isEnabled());

        const QString gone = book("gone & lost.prc");
        recent.add(gone);
        QVERIFY(QFile::remove(gone));
        const QString present = book("present.pdb");
        recent.add(present);
        menu.refill();
        // A single & in an action's text marks its shortcut letter, so the one in the file name is
        // doubled to be drawn as itself. The tool tip is not escaped and holds the plain path.
        QCOMPARE(actionTexts(menu),
                 (QStringList{"&1 present.pdb", "&2 gone && lost.prc", "Clear list"}));
        QVERIFY(menu.actions()[0]->isEnabled());
        QVERIFY(!menu.actions()[1]->isEnabled());
        QCOMPARE(menu.actions()[1]->toolTip(), gone);

        QSignalSpy chosen(&menu, &RecentBooksMenu::bookChosen);
        menu.actions()[0]->trigger();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].toString(), present);
    }

    void theMenuNamesBooksByTitleAndClearsTheList() {
        RecentBooks recent(*settings_);
        const QString titled = book("gpl3.pdb");
        const QString untitled = book("plain.prc");
        // Outer spaces go and the line break becomes a space, since a menu entry is one line. The
        // title is kept with a single &; the menu doubles it only for display.
        recent.add(titled, QStringLiteral("  GNU General\nPublic & License "));
        recent.add(untitled);
        RecentBooksMenu menu(recent);
        menu.refill();
        QCOMPARE(actionTexts(menu),
                 (QStringList{"&1 plain.prc", "&2 GNU General Public && License", "Clear list"}));
        QCOMPARE(menu.actions()[1]->toolTip(), titled);
        // Opened again without a title (a failed read of it): the one kept stays.
        recent.add(titled);
        QCOMPARE(recent.title(titled), QStringLiteral("GNU General Public & License"));
        // A book pushed off the list takes its title with it.
        for (int i = 0; i < recentBooksLimit; ++i) {
            recent.add(book(QStringLiteral("b%1.prc").arg(i)), QStringLiteral("B%1").arg(i));
        }
        QCOMPARE(recent.title(titled), QString());
        // Ten titled books have replaced both earlier ones, so ten titles must remain; an eleventh
        // would be one left behind by a book no longer listed.
        QCOMPARE(settings_->value("recent/titles").toMap().size(), recentBooksLimit);

        menu.refill();
        QAction* clear = menu.actions().last();
        QCOMPARE(clear->text(), QStringLiteral("Clear list"));
        // Clearing empties the paths and the titles, and the menu shows its placeholder without
        // another call to refill().
        clear->trigger();
        QVERIFY(recent.paths().isEmpty());
        QCOMPARE(recent.title(book("b0.prc", false)), QString());
        QCOMPARE(actionTexts(menu), QStringList{"No recent books"});
    }

    // A title read again (after a character-set choice) replaces the one
    // kept without moving the book; a book not in the list gets none.
    void aTitleReadAgainReplacesTheOneKeptInItsPlace() {
        RecentBooks recent(*settings_);
        const QString older = book("older.pdb");
        const QString newer = book("newer.pdb");
        recent.add(older, QStringLiteral("\u00DD\u00E7 Kahve"));
        recent.add(newer, QStringLiteral("Newer"));
        // The new title is tidied as in add(): trimmed, with the line break turned into a space.
        recent.retitle(older, QStringLiteral(" \u0130\u00E7\nKahve "));
        QCOMPARE(recent.paths(), (QStringList{newer, older}));
        QCOMPARE(recent.title(older), QStringLiteral("\u0130\u00E7 Kahve"));
        QCOMPARE(recent.title(newer), QStringLiteral("Newer"));
        recent.retitle(older, QString()); // no title now: the file name names it
        QCOMPARE(recent.title(older), QString());
        QCOMPARE(recent.books()[1].title, QString());
        const QString outside = book("outside.pdb");
        recent.retitle(outside, QStringLiteral("Outside"));
        QCOMPARE(recent.title(outside), QString());
        QCOMPARE(recent.paths(), (QStringList{newer, older}));
    }

    void menuNumbersTenBooks() {
        RecentBooks recent(*settings_);
        for (int i = 0; i < recentBooksLimit; ++i) {
            recent.add(book(QStringLiteral("b%1.prc").arg(i)));
        }
        RecentBooksMenu menu(recent);
        menu.refill();
        const QStringList texts = actionTexts(menu);
        QCOMPARE(texts.size(), 11);
        QCOMPARE(texts.first(), QStringLiteral("&1 b9.prc"));
        // The tenth entry takes 0 as its shortcut, because 1 already belongs to the first. The
        // eleventh text counted above is "Clear list".
        QCOMPARE(texts[9], QStringLiteral("1&0 b0.prc"));
    }

    void recentBooksPopupHasTheOpenBookFirstThenTheOthers() {
        const QString open = book("open.prc");
        const QString other = book("other.prc");
        // The open book is second here and without a title. It must come out first, under the
        // title passed for it, and not be listed again: three books in, three entries out.
        const QList<RecentBook> recent{{other, true, "The Other Book", {}, false},
                                       {open, true, {}, {}, false},
                                       {"/gone/x.pdb", false, {}, {}, false}};
        const QList<RecentBookEntry> entries = recentBookEntries(open, "The Open Book", recent);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].path, open);
        QCOMPARE(entries[0].text, QStringLiteral("The Open Book"));
        QVERIFY(entries[0].current);
        QCOMPARE(entries[1].path, other);
        QCOMPARE(entries[1].text, QStringLiteral("The Other Book")); // by its title
        QVERIFY(!entries[1].current);
        QCOMPARE(entries[2].text, QStringLiteral("x.pdb"));
        QVERIFY(!entries[2].available);

        // A book without a title shows its file name; no open book, just the recent ones.
        QCOMPARE(recentBookEntries(open, "  ", recent)[0].text, QStringLiteral("open.prc"));
        QCOMPARE(recentBookEntries({}, {}, recent).size(), 3);
        QVERIFY(recentBookEntries({}, {}, {}).isEmpty());
    }

    void recentBooksPopupOpensAnotherBookButNotTheOpenOne() {
        const QString open = book("open.prc");
        const QString other = book("other.prc");
        RecentBooksPopup list;
        list.setEntries(recentBookEntries(
            open, "Open", {{other, true, {}, {}, false}, {"/gone/x.pdb", false, {}, {}, false}}));
        QCOMPARE(actionTexts(list), (QStringList{"Open", "other.prc", "x.pdb"}));
        // Collected without separators, so that the indexes below agree with the texts just
        // compared.
        QList<QAction*> items;
        for (QAction* action : list.actions()) {
            if (!action->isSeparator()) {
                items << action;
            }
        }
        QVERIFY(items[0]->isChecked());
        QVERIFY(!items[2]->isEnabled());

        QSignalSpy chosen(&list, &RecentBooksPopup::bookChosen);
        items[0]->trigger();
        QCOMPARE(chosen.size(), 0);
        // Triggering a checkable action normally flips its check mark, so the open book's mark has
        // to survive being chosen.
        QVERIFY(items[0]->isChecked());
        items[1]->trigger();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].toString(), other);

        list.setEntries({});
        QCOMPARE(actionTexts(list), QStringList{"No books"});
    }
};

// Creates the application object that the menus need, then runs the test slots. The .moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(RecentBooksTest)
#include "recent_books_list_test.moc"
