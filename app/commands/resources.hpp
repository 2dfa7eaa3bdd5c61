#pragma once
// The reader's resources in one place: string resources by number, the
// command numbers that menus, toolbar buttons, keys and the navigation
// pop-up share, the menu panes built from those numbers, and the dialog and
// control numbers. The shell reads texts and menus only from here.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace palmleaf::app {

// String resources.
inline constexpr int stringNoBook = 4;       // page label with no book open
inline constexpr int stringNotFound = 5;     // search found nothing
inline constexpr int stringCannotOpen = 6;   // the first book could not be opened
inline constexpr int stringStartupTitle = 7; // start-up screen, beside picture 9
inline constexpr int stringStartupText = 8;  // start-up screen, below

// The text of string resource `number`; empty for an unknown number.
std::string_view stringResource(int number);

// Command numbers.
namespace command {
inline constexpr int32_t exit = 256;
inline constexpr int32_t open = 257;
inline constexpr int32_t help = 272;
inline constexpr int32_t resetTextSize = 320;
inline constexpr int32_t largerText = 321;
inline constexpr int32_t smallerText = 322;
inline constexpr int32_t navigationPopUp = 4096;
inline constexpr int32_t recentBooks = 4097; // the recent books, as the title label shows them
inline constexpr int32_t back = 4098;
inline constexpr int32_t metadata = 4099;
inline constexpr int32_t startOfBook = 4100;
inline constexpr int32_t goToPage = 4101;
inline constexpr int32_t bookmarkList = 4102;
inline constexpr int32_t toggleToolbar = 4103;
inline constexpr int32_t oneColumn = 4104;
inline constexpr int32_t twoColumns = 4105;
inline constexpr int32_t threeColumns = 4106;
inline constexpr int32_t search = 4107;
inline constexpr int32_t tableOfContents = 4109;
inline constexpr int32_t addBookmark = 4110;
inline constexpr int32_t searchNext = 4111;          // F3: the last search again, forward
inline constexpr int32_t searchPrevious = 4112;      // Shift+F3: backward
inline constexpr int32_t forward = 4113;             // undoes Back, along the jump history
inline constexpr int32_t recentMessages = 4114;      // the session's notices, again
inline constexpr int32_t firstGuideReference = 4352; // + reference index, 0..255
inline constexpr int32_t firstTypeface = 4608;       // + typeface index, 0..254
inline constexpr int32_t keptTypeface = 4863;        // the one in use, not listed: no change
inline constexpr int32_t firstColourScheme = 5376;   // + colour scheme index, 0..2
inline constexpr int32_t firstCharacterSet = 5632;   // + charsetCode, 0 (automatic) to 12

// The columns commands, by the column count each chooses.
inline constexpr std::array<int32_t, 3> columns{oneColumn, twoColumns, threeColumns};
} // namespace command

// The column count a columns command chooses; 0 for any other command.
constexpr int32_t columnCountOf(int32_t number) {
    for (std::size_t i = 0; i < command::columns.size(); ++i) {
        if (command::columns[i] == number) {
            return static_cast<int32_t>(i) + 1;
        }
    }
    return 0;
}
// The columns command that chooses count columns; 0 for a count of none.
constexpr int32_t columnsCommandFor(int32_t count) {
    return count >= 1 && count <= static_cast<int32_t>(command::columns.size())
               ? command::columns[static_cast<std::size_t>(count - 1)]
               : 0;
}

// Menu panes.
inline constexpr int paneFile = 11;
inline constexpr int paneGo = 12; // also the navigation pop-up
inline constexpr int paneView = 13;
inline constexpr int paneColumns = 14;
inline constexpr int paneTypeface = 15;
inline constexpr int paneHelp = 16;
inline constexpr int paneColours = 17;
inline constexpr int paneCharacterSet = 18;

// Menu item flags.
inline constexpr uint32_t menuDimmed = 1;
inline constexpr uint32_t menuSeparatorAfter = 2;
inline constexpr uint32_t menuMarked = 0x88;

// One item of a menu pane as the resources define it: a command, or a
// cascade into another pane (command 0). `shortcut` is in the form of
// QKeySequence::PortableText, several separated by "; "; empty for none.
struct MenuItemResource {
    int32_t command;
    std::string_view text;
    std::string_view shortcut;
    uint32_t flags = 0;
    int cascade = 0;
};

struct MenuPaneResource {
    int pane;
    std::string_view title;
    std::span<const MenuItemResource> items;
};

// The panes in menu-bar order (the columns, typeface and colours panes are
// cascades of the view pane and not on the bar themselves).
std::span<const MenuPaneResource> menuPanes();
// The pane with that number, or null.
const MenuPaneResource* menuPane(int pane);
// The panes shown on the menu bar, in order.
std::span<const int> menuBarPanes();

// Dialogs (resource index) and their controls.
inline constexpr int dialogGoToPage = 19;
inline constexpr int dialogSearch = 20;
inline constexpr int dialogBookmarkList = 22;
inline constexpr int dialogAddBookmark = 24;
inline constexpr int controlPageNumber = 4112;
inline constexpr int controlSearchText = 4113;
inline constexpr int controlMatchCase = 4114;
inline constexpr int controlWholeWord = 4115;
inline constexpr int buttonDeleteBookmark = 4116;
inline constexpr int controlBookmarkList = 4117;
inline constexpr int controlBookmarkName = 4119;
inline constexpr int controlIgnoreDiacritics = 4120;
// The value labels of the book details, one after another.
inline constexpr int controlFirstBookDetail = 4130;
inline constexpr int controlMessageList = 4150;
inline constexpr int buttonCopyMessages = 4151;
inline constexpr int controlNoBookmarks = 4152;
inline constexpr int buttonDetailsPage = 4153;

} // namespace palmleaf::app
