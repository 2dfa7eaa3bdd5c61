// The reader's choices as a user meets them on the offscreen platform: the
// colours of the page (kept per book, links and the progress bar readable
// on each), the Typeface menu (each family once, the one in use marked and
// what it is drawn in), the Open dialog's file types.

#include "app/commands/colour_schemes.hpp"
#include "app/commands/menu_panes.hpp"
#include "app/commands/resources.hpp"
#include "app/core/book_text_codec.hpp"
#include "app/shell/command_dispatcher.hpp"
#include "app/shell/main_window.hpp"
#include "app/window/reader_view.hpp"
#include "harness/reader_harness.hpp"
#include "layout/tap_areas.hpp"
#include "reader_state.hpp"

#include <QAction>
#include <QFile>
#include <QFontInfo>
#include <QKeySequence>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <set>

using namespace palmleaf;
using namespace palmleaf::app;
using palmleaf::qttest::Reader;
using palmleaf::qttest::testDataPath;

namespace {

// Coordinates count from the top left of the page image. QImage returns an invalid colour outside
// its bounds, so x and y have to stay below its width and height.
QColor pixel(Reader& reader, int x, int y) {
    return reader.view().pageImage().pixelColor(x, y);
}

// The weights add up to 1000, so grey keeps its own value and the result stays within 0 to 255.
// The light blue (140, 180, 255) gives (41860 + 105660 + 29070) / 1000 = 176.
int luminance(const QColor& colour) {
    return (299 * colour.red() + 587 * colour.green() + 114 * colour.blue()) / 1000;
}

// The brightest and the darkest pixel of the page's text area.
std::pair<int, int> luminanceRange(Reader& reader) {
    const QImage& page = reader.view().pageImage();
    // The two limits start at the wrong ends, so the first pixel replaces both. A range with no
    // pixels would leave 0 and 255 as they are, and the spread a caller works out would be
    // negative.
    int lightest = 0;
    int darkest = 255;
    // The top five rows are skipped and the scan stops before pageBottom, so what is drawn from
    // there down does not count as ink or paper.
    for (int y = 5; y < reader.state().pageBottom; y += 1) {
        for (int x = 0; x < page.width(); x += 1) {
            const int value = luminance(page.pixelColor(x, y));
            lightest = std::max(lightest, value);
            darkest = std::min(darkest, value);
        }
    }
    // The darkest comes first; callers unpack the pair in that order.
    return {darkest, lightest};
}

// The item is found by its command number, firstColourScheme plus the scheme's index. The list is
// static so that the returned pointer outlives the call, but the next call replaces the list. A
// result must therefore be read before another scheme is asked for.
const MenuItem* colourItem(Reader& reader, int scheme) {
    static std::vector<MenuItem> items;
    items = menuItemsOf(reader.state(), paneColours, reader.window().menus().shellFacts());
    return findMenuItem(items, command::firstColourScheme + scheme);
}

} // namespace

// QtTest runs the private slots as tests. Each test builds its own Reader, so it can run alone;
// what the tests could share is the stored settings, which init empties.
class ReaderChoicesTest : public QObject {
    Q_OBJECT

  private slots:
    // This has to come before a Reader exists: from here on QStandardPaths answers with locations
    // kept for tests, so the user's own files there are not touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before each test. A scheme, size or typeface left in the settings by one test would
    // otherwise decide how the next one opens its book.
    void init() { QSettings().clear(); }

    // The same three items are checked without a book, with one, after a choice, and with colours
    // that fit no scheme.
    void coloursAreDimmedWithoutABookAndMarkTheSchemeInUse() {
        Reader reader;
        reader.start();
        for (int scheme = 0; scheme < 3; ++scheme) {
            // This tests the one bit, while the comparisons after the book is open take the whole
            // flags value: scheme 0 must be marked and nothing more, scheme 2 must have no flag at
            // all.
            QVERIFY(colourItem(reader, scheme)->flags & menuDimmed);
        }
        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        QCOMPARE(colourItem(reader, 0)->flags, menuMarked);
        QCOMPARE(colourItem(reader, 2)->flags, 0u);
        // The View menu leads to them; the window's actions follow the state.
        QMenu* view = reader.window().menus().menuOfPane(paneView);
        // The menu is never opened here, so its actions are brought up to date by hand before they
        // are looked at.
        reader.window().menus().updateMenu(paneView);
        bool cascade = false;
        for (QAction* action : view->actions()) {
            // The cascade is recognised by identity: one action of the View menu must carry the
            // very QMenu that belongs to the colours pane.
            cascade = cascade || action->menu() == reader.window().menus().menuOfPane(paneColours);
        }
        QVERIFY(cascade);
        reader.command(command::firstColourScheme + 2);
        QVERIFY(reader.window().menus().commandAction(command::firstColourScheme + 2)->isChecked());
        // The earlier scheme's action must lose its tick as well, or two would show as chosen.
        QVERIFY(!reader.window().menus().commandAction(command::firstColourScheme)->isChecked());
        QCOMPARE(colourItem(reader, 2)->flags, menuMarked);
        // Colours of no scheme (a state file from elsewhere) mark none.
        reader.state().textColour = 0x123456;
        // Only the text colour was changed; the background is still that of scheme 2. A match on
        // the background alone must not be enough to mark an item.
        for (int scheme = 0; scheme < 3; ++scheme) {
            QCOMPARE(colourItem(reader, scheme)->flags, 0u);
        }
    }

    void eachSchemeColoursThePageAndTheTextStaysReadable() {
        Reader reader;
        reader.start();
        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        struct Case {
            int scheme;
            bool dark;
        };
        // The book opens in scheme 0, so the order 1, 2, 0 makes each step a real change, and each
        // must draw. It also ends on scheme 0, which the repeat after the loop relies on.
        for (const Case& row : {Case{1, false}, Case{2, true}, Case{0, false}}) {
            const int draws = reader.view().drawCount();
            reader.command(command::firstColourScheme + row.scheme);
            QVERIFY(reader.view().drawCount() > draws);
            // The index into colourSchemes is the same number that was added to firstColourScheme,
            // so the table and the command numbers must keep one order.
            const ColourScheme& scheme = colourSchemes[static_cast<std::size_t>(row.scheme)];
            QCOMPARE(reader.state().backgroundColour, scheme.background);
            QCOMPARE(reader.state().textColour, scheme.text);
            // A pixel this close to the corner lies outside the text and is taken as bare paper.
            const QColor paper = pixel(reader, 1, 1);
            // Colours are packed with red in the lowest byte and blue in bits 16 to 23. A value of
            // 0x123456 would give red 0x56 and blue 0x12; the shift binds before the mask.
            QCOMPARE(paper.red(), int(scheme.background & 0xff));
            QCOMPARE(paper.blue(), int(scheme.background >> 16 & 0xff));
            // Ink well apart from the paper: the text is there to read.
            const auto [darkest, lightest] = luminanceRange(reader);
            QVERIFY2(lightest - darkest > 120,
                     qPrintable(QStringLiteral("%1..%2").arg(darkest).arg(lightest)));
            // 128 is the middle of the luminance range: the dark scheme's paper must fall below
            // it, that of the two others at or above it.
            QCOMPARE(luminance(paper) < 128, row.dark);
        }
        // The same scheme again draws nothing.
        const int draws = reader.view().drawCount();
        reader.command(command::firstColourScheme);
        QCOMPARE(reader.view().drawCount(), draws);
    }

    void linksAndTheProgressBarAreLightBlueOnTheDarkPage() {
        Reader reader;
        reader.start();
        // The help book is used because its first page holds a link, which the search through the
        // tap areas needs.
        reader.open(QStringLiteral(PALMLEAF_BUILT_HELP_BOOK));
        ReaderState& state = reader.state();
        reader.command(command::firstColourScheme + 2);
        // The pointer leads into state.tapAreas, so the areas are searched after the colour
        // command, and the link is not used again once the tap has moved to another page.
        const TapArea* link = nullptr;
        for (const TapArea& area : state.tapAreas) {
            if (area.kind == TapKind::Link) {
                link = &area;
                break;
            }
        }
        QVERIFY2(link, "the first page of the help book shows a link");
        const QColor lightBlue(140, 180, 255);
        bool linkInk = false;
        // The scan covers firstHeight rows from the top of the area. One pixel of exactly the
        // light blue is enough, since pixels on smoothed glyph edges may have mixed colours.
        for (int y = link->top; y < link->top + link->firstHeight; ++y) {
            for (int x = link->left; x < link->right; ++x) {
                linkInk = linkInk || pixel(reader, x, y) == lightBlue;
            }
        }
        QVERIFY2(linkInk, "a link is drawn in light blue");
        reader.tap(state.pageWidth / 2 + 1, state.pageBottom - 10); // the middle of the book
        // The progress bar is read at the left end of the view's last row. The page stays where it
        // is when the scheme changes, so the same pixel must turn from light blue to plain blue.
        const int bottom = reader.view().height() - 1;
        QCOMPARE(pixel(reader, 0, bottom), lightBlue);
        reader.command(command::firstColourScheme);
        QCOMPARE(pixel(reader, 0, bottom), QColor(0, 0, 255));
    }

    // Three books and two runs set the choices kept with a book apart from those chosen last. The
    // first book ends in scheme 2 at size 16, the second in scheme 1 at size 12, and the third is
    // new in the second run.
    void theColoursAreKeptWithEachBookAndTheLastChosenOpenANewOne() {
        QTemporaryDir folder;
        // The folder is declared before the reader, so it is destroyed after it and the copied
        // books last as long as the reader does.
        Reader reader(folder);
        const QString night = reader.copy(testDataPath("plain/gpl3_t2p.pdb"));
        const QString day = reader.copy(testDataPath("plain/bsd_t2p.pdb"));
        const QString fresh = reader.copy(testDataPath("plain/grep_conv.pdb"));
        reader.start(night);
        // A fresh configuration: Light, and the normal text size.
        QCOMPARE(reader.state().backgroundColour, colourSchemes[0].background);
        QCOMPARE(reader.state().fontSize, 14);
        reader.command(command::firstColourScheme + 2);
        reader.command(command::largerText);
        // A listed typeface other than the one in use.
        const ShellFacts facts = reader.window().menus().shellFacts();
        QVERIFY(facts.typefaces.size() >= 2);
        // A fresh configuration uses Arial, so the first entry is taken unless that is Arial. This
        // is why two listed typefaces are needed.
        const int other = facts.typefaces[0].name == "Arial" ? 1 : 0;
        const std::string typeface = facts.typefaces[static_cast<std::size_t>(other)].name;
        reader.command(command::firstTypeface + other);
        QCOMPARE(std::string(reader.state().fontName.view()), typeface);
        // A book without a state file opens as the user chose last.
        reader.window().openFile(day);
        QCOMPARE(reader.state().backgroundColour, colourSchemes[2].background);
        QCOMPARE(reader.state().textColour, colourSchemes[2].text);
        QCOMPARE(reader.state().fontSize, 16);
        reader.command(command::firstColourScheme + 1);
        // Two steps down, 16 to 14 to 12, give the second book a size that differs from both the
        // first book's and the normal one.
        reader.command(command::smallerText);
        reader.command(command::smallerText);
        // The run ends here but the settings stay, as init does not run within a test. The next
        // start can find the last choices only in what was stored.
        reader.exit();

        // The next run's new book opens as chosen last in the run before;
        // each book's state file keeps its own.
        reader.start(fresh);
        QCOMPARE(reader.state().backgroundColour, colourSchemes[1].background);
        QCOMPARE(reader.state().textColour, colourSchemes[1].text);
        QCOMPARE(reader.state().fontSize, 12);
        QCOMPARE(std::string(reader.state().fontName.view()), typeface);
        // The last choice is now scheme 1 at size 12, yet this book must come back in scheme 2 at
        // 16: its own state file goes before what was chosen last.
        reader.window().openFile(night);
        QCOMPARE(reader.state().backgroundColour, colourSchemes[2].background);
        QCOMPARE(reader.state().textColour, colourSchemes[2].text);
        QCOMPARE(reader.state().fontSize, 16);
        // The state alone could be right while the page was drawn in the old colours, so the paper
        // itself is looked at too.
        QCOMPARE(luminance(pixel(reader, 1, 1)) < 128, true);
        reader.window().openFile(day);
        QCOMPARE(reader.state().backgroundColour, colourSchemes[1].background);
        QCOMPARE(reader.state().fontSize, 12);
    }

    void theTypefaceListHoldsEachTextFamilyOnce() {
        // A foundry in brackets is cut off, so the two DejaVu Sans entries become one, as do "Foo
        // [Bar]" and "Foo". The symbol, maths and emoji faces go, even those not flagged as
        // symbol. "Serif [Broken" has no closing bracket and stays whole.
        const Typeface families[] = {
            {"DejaVu Sans", false},
            {"DejaVu Sans [Other Foundry]", false},
            {"Foo [Bar]", false},
            {"Foo", false},
            {"OpenSymbol", false},
            {"Standard Symbols PS", true},
            {"DejaVu Math TeX Gyre", false},
            {"Noto Color Emoji", false},
            {"Wingdings", false},
            {"Serif [Broken", false},
            {"Liberation Serif", false},
        };
        std::vector<std::string> names;
        for (const Typeface& face : readerTypefaces(families)) {
            QVERIFY(!face.symbol);
            names.push_back(face.name);
        }
        // Comparing whole lists also fixes the order: families stay in the order in which they
        // came in.
        const std::vector<std::string> expected{"DejaVu Sans", "Foo", "Serif [Broken",
                                                "Liberation Serif"};
        QCOMPARE(names, expected);
    }

    // The outcome depends on whether Arial is installed, so the test first looks for it in the
    // list and then checks the one branch that applies.
    void theTypefaceMenuMarksTheFaceInUseAndSaysWhatItIsDrawnIn() {
        Reader reader;
        reader.start();
        reader.activate();
        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        const ShellFacts facts = reader.window().menus().shellFacts();
        std::set<std::string> seen;
        int arial = -1;
        for (std::size_t i = 0; i < facts.typefaces.size(); ++i) {
            const std::string& name = facts.typefaces[i].name;
            // The second part of what insert returns is false for a name already in the set, which
            // makes a repeated family fail with its name.
            QVERIFY2(seen.insert(name).second, name.c_str());
            QVERIFY2(name.find('[') == std::string::npos, name.c_str());
            arial = name == "Arial" ? static_cast<int>(i) : arial;
        }
        QVERIFY(!facts.typefaces.empty());
        QCOMPARE(reader.state().fontName.view(), std::string_view("Arial"));
        // The expected face is asked of Qt on this same system, so the test holds whatever fonts
        // are installed.
        const QString shownAs = QFontInfo(QFont(QStringLiteral("Arial"))).family();
        QCOMPARE(QString::fromStdString(facts.typefaceShownAs), shownAs);

        QMenu* menu = reader.window().menus().menuOfPane(paneTypeface);
        reader.window().menus().updateMenu(paneTypeface);
        QList<QAction*> checked;
        for (QAction* action : menu->actions()) {
            if (action->isChecked()) {
                checked << action;
            }
        }
        QCOMPARE(checked.size(), 1);
        if (arial < 0) {
            // Not installed: the name in use first, with its stand-in.
            QCOMPARE(checked[0], menu->actions().first());
            QCOMPARE(checked[0]->text(), QStringLiteral("Arial (shown in %1)").arg(shownAs));
            // The page start is copied before the trigger, to show that choosing the entry already
            // in use moves nothing.
            const BookPosition page = reader.state().pageStart;
            checked[0]->trigger();
            QCOMPARE(reader.state().fontName.view(), std::string_view("Arial"));
            QCOMPARE(reader.state().pageStart, page);
        } else {
            QCOMPARE(checked[0]->text(), QStringLiteral("Arial"));
        }

        // A listed family chosen: it is the one marked, and nothing else is.
        const int other = arial == 0 ? 1 : 0;
        // Index 0 is chosen unless Arial stands there, then 1. With Arial missing, arial is -1 and
        // index 0 is taken; the list must reach that far.
        QVERIFY(static_cast<int>(facts.typefaces.size()) > other);
        reader.command(command::firstTypeface + other);
        reader.window().menus().updateMenu(paneTypeface);
        // The list still holds the actions marked before the update, so it is emptied before the
        // ticks are gathered again.
        checked.clear();
        for (QAction* action : menu->actions()) {
            if (action->isChecked()) {
                checked << action;
            }
        }
        QCOMPARE(checked.size(), 1);
        QCOMPARE(checked[0]->text(),
                 fromBookText(facts.typefaces[static_cast<std::size_t>(other)].name));
        QVERIFY(!menu->actions().first()->text().contains(QStringLiteral("shown in")));
    }

    void theHelpBookNamesEveryShortcutOfTheMenus() {
        QFile source(QStringLiteral(PALMLEAF_HELP_SOURCE));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QString help = QString::fromUtf8(source.readAll());
        int shortcuts = 0;
        for (const MenuPaneResource& pane : menuPanes()) {
            for (const MenuItemResource& item : pane.items) {
                const QString keys = QString::fromUtf8(
                    item.shortcut.data(), static_cast<qsizetype>(item.shortcut.size()));
                // An item without a shortcut gives no parts and is passed over. Each key is a
                // copy, because signs are rewritten in it: "Ctrl++" becomes "Ctrl+Plus".
                for (QString key : keys.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
                    // The help writes the keys that are signs by their names.
                    key.replace(QStringLiteral("++"), QStringLiteral("+Plus"));
                    // Only a minus sign at the very end is a key: "Ctrl+-" becomes "Ctrl+Minus" by
                    // replacing its last character.
                    if (key.endsWith(QLatin1String("+-"))) {
                        key.replace(key.size() - 1, 1, QStringLiteral("Minus"));
                    }
                    ++shortcuts;
                    QVERIFY2(help.contains(key), qPrintable(key));
                }
            }
        }
        // The loop would pass without checking a thing if the panes came back empty, so a least
        // number of shortcuts is required.
        QVERIFY(shortcuts >= 15);
    }

    // Every kind of book first, each kind on its own after it, then all files.
    void theOpenDialogOffersEveryBookFirstAndAllFilesLast() {
        QStringList filters = openDialogFilter().split(QStringLiteral(";;"));
        // The checks need the first filter, the last one and at least one kind of book between
        // them.
        QVERIFY(filters.size() >= 3);
        QCOMPARE(filters.first(), QStringLiteral("E-books (*.prc *.pdb *.mobi *.azw *.azw3)"));
        QCOMPARE(filters[1], QStringLiteral("Palm e-books (*.prc *.pdb)"));
        QCOMPARE(filters.last(), QStringLiteral("All files (*)"));
        // removeDuplicates returns how many entries it took out; 0 means that no filter is offered
        // twice.
        QCOMPARE(filters.removeDuplicates(), 0);
        static const QRegularExpression pattern(QStringLiteral("\\*\\.\\w+"));
        // With five filters, mid(1, 3) leaves out the first and the last. Each pattern such as
        // "*.prc" in the others must also be in the first filter.
        for (const QString& filter : filters.mid(1, filters.size() - 2)) {
            for (const QRegularExpressionMatch& match : pattern.globalMatch(filter)) {
                QVERIFY2(filters.first().contains(match.captured(0)), qPrintable(filter));
            }
        }
    }

    // The toolbar's buttons name their shortcuts under the pointer.
    void theToolbarTipsNameTheShortcuts() {
        Reader reader;
        reader.start();
        QStringList tips;
        for (QAction* action : reader.window().toolbar()->actions()) {
            // Separators and actions without a tip are left out, so the expected list holds just
            // the tips, in toolbar order.
            if (!action->isSeparator() && !action->toolTip().isEmpty()) {
                tips << action->toolTip();
            }
        }
        QCOMPARE(tips, (QStringList{"Open (Ctrl+O)", "Back (Alt+Left)", "Forward (Alt+Right)",
                                    "Contents (Ctrl+T)", "Search (Ctrl+F)", "Bookmarks (Ctrl+B)",
                                    "The Go menu over the page"}));
        // The menu text is turned into plain words: "&&" becomes one sign, the mnemonic's "&" and
        // the dots at the end go. With an empty key sequence no brackets are added.
        QCOMPARE(toolTipWithShortcut(QStringLiteral("Rock && &roll..."), QKeySequence()),
                 QStringLiteral("Rock & roll"));
    }
};

QTEST_MAIN(ReaderChoicesTest)
#include "reader_choices_test.moc"
