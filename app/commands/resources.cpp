/*
 * Answers lookups into constant tables of texts, menu panes and menu items, each found by its
 * number with a linear scan. The panes hold spans over the item arrays, and the texts are views of
 * constant data, so nothing is allocated and what the lookups return stays valid for the whole
 * run. A menu is followed by number: a bar entry names a pane, and an item with command 0 names a
 * further pane in its cascade field, to be looked up the same way.
 */
#include "app/commands/resources.hpp"

#include "app/commands/colour_schemes.hpp"

namespace palmleaf::app {

namespace {

struct StringResource {
    int number;
    std::string_view text;
};

// The lookup goes by number, so the order of rows is free. The array size must follow the row
// count: a size too large would leave blank rows with number 0.
constexpr std::array<StringResource, 5> strings{{
    {stringNoBook, "No book"},
    {stringNotFound, "Not found"},
    {stringCannotOpen, "Cannot open the book"},
    {stringStartupTitle, "palmleaf"},
    {stringStartupText, "Open a book with File, Open (Ctrl+O)\n"
                        "or drop a .prc, .pdb, .mobi, .azw or .azw3 file here.\n"
                        "Help (F1) tells you more."},
}};

// The letter after & is the item's access key, and each is used once within this pane; keep that
// so when adding an item.
constexpr MenuItemResource fileItems[] = {
    {command::open, "&Open...", "Ctrl+O"},
    {command::search, "&Search...", "Ctrl+F"},
    {command::searchNext, "Find &next", "F3"},
    {command::searchPrevious, "Find pre&vious", "Shift+F3"},
    {command::metadata, "Book &details", "", menuSeparatorAfter},
    {command::exit, "E&xit", "Ctrl+Q"},
};

constexpr MenuItemResource goItems[] = {
    {command::back, "&Back", "Alt+Left"},
    {command::forward, "&Forward", "Alt+Right"},
    {command::tableOfContents, "&Contents", "Ctrl+T"},
    {command::startOfBook, "&Start of book", ""},
    {command::goToPage, "&Go to page...", "Ctrl+G"},
    {command::addBookmark, "&Add bookmark...", "Ctrl+D"},
    {command::bookmarkList, "Book&marks...", "Ctrl+B"},
};

// An item with command 0 opens the pane named last in its row. The 0 before it is the flags field,
// written out only to reach the cascade field.
constexpr MenuItemResource viewItems[] = {
    {command::toggleToolbar, "&Toolbar", "", menuSeparatorAfter},
    {command::largerText, "&Larger text", "Ctrl++; Ctrl+="},
    {command::smallerText, "&Smaller text", "Ctrl+-"},
    {command::resetTextSize, "&Normal text size", "Ctrl+0", menuSeparatorAfter},
    {0, "&Columns", "", 0, paneColumns},
    {0, "T&ypeface", "", 0, paneTypeface},
    {0, "C&olours", "", 0, paneColours},
    {0, "C&haracter set", "", 0, paneCharacterSet},
};

constexpr MenuItemResource columnItems[] = {
    {command::oneColumn, "&One column", "Ctrl+1"},
    {command::twoColumns, "&Two columns", "Ctrl+2"},
    {command::threeColumns, "T&hree columns", "Ctrl+3"},
};

// The place in colourSchemes is added to the first command, so the third scheme is 5376 + 2 =
// 5378. A scheme added to that table needs its own row here.
constexpr MenuItemResource colourItems[] = {
    {command::firstColourScheme + 0, colourSchemes[0].menuText, ""},
    {command::firstColourScheme + 1, colourSchemes[1].menuText, ""},
    {command::firstColourScheme + 2, colourSchemes[2].menuText, ""},
};

// Automatic, then the encodings in the order of encodingTable, whose
// charset codes are their places here.
constexpr MenuItemResource characterSetItems[] = {
    {command::firstCharacterSet + 0, "&Automatic", "", menuSeparatorAfter},
    {command::firstCharacterSet + 1, "&Unicode (UTF-8)", ""},
    {command::firstCharacterSet + 2, "&Western (Windows-1252)", ""},
    {command::firstCharacterSet + 3, "Central &European (Windows-1250)", ""},
    {command::firstCharacterSet + 4, "&Cyrillic (Windows-1251)", ""},
    {command::firstCharacterSet + 5, "&Greek (Windows-1253)", ""},
    {command::firstCharacterSet + 6, "&Turkish (Windows-1254)", ""},
    {command::firstCharacterSet + 7, "&Baltic (Windows-1257)", ""},
    {command::firstCharacterSet + 8, "Cyrillic (&KOI8-R)", ""},
    {command::firstCharacterSet + 9, "&Japanese (Shift-JIS)", ""},
    {command::firstCharacterSet + 10, "Chinese &Simplified (GB18030)", ""},
    {command::firstCharacterSet + 11, "Chinese T&raditional (Big5)", ""},
    {command::firstCharacterSet + 12, "K&orean (EUC-KR)", ""},
};

constexpr MenuItemResource helpItems[] = {
    {command::help, "&Help", "F1"},
    {command::recentMessages, "Recent &messages...", ""},
};

// Cascaded panes stand here beside those of the bar, since menuPane searches only this table. The
// typeface pane has an empty item span.
constexpr std::array<MenuPaneResource, 8> panes{{
    {paneFile, "&File", fileItems},
    {paneGo, "&Go", goItems},
    {paneView, "&View", viewItems},
    {paneColumns, "&Columns", columnItems},
    {paneTypeface, "T&ypeface", {}},
    {paneColours, "C&olours", colourItems},
    {paneCharacterSet, "C&haracter set", characterSetItems},
    {paneHelp, "&Help", helpItems},
}};

// Each number here needs a row in panes, or menuPane gives null for it.
constexpr std::array<int, 4> barPanes{paneFile, paneGo, paneView, paneHelp};

} // namespace

std::string_view stringResource(int number) {
    for (const StringResource& entry : strings) {
        if (entry.number == number) {
            return entry.text;
        }
    }
    return {};
}

std::span<const MenuPaneResource> menuPanes() {
    return panes;
}

// The pointer is into the constant table and must not be freed. A plain item's cascade value, 0,
// matches no pane and so gives null.
const MenuPaneResource* menuPane(int pane) {
    for (const MenuPaneResource& entry : panes) {
        if (entry.pane == pane) {
            return &entry;
        }
    }
    return nullptr;
}

std::span<const int> menuBarPanes() {
    return barPanes;
}

} // namespace palmleaf::app
