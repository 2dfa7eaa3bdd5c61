/*
 * Builds the items a menu pane shows from its fixed resource and from what the reading state and
 * the shell's facts say at that moment. menuItemsOf copies the resource, then a rule for the pane
 * sets or clears flags and, for Go and Typeface, appends items. An appended item carries its list
 * index in its command number, so those lists must keep their order between showing the menu and
 * running the command. readerTypefaces prepares a list of text faces with no name twice.
 */
#include "app/commands/menu_panes.hpp"

#include "app/commands/colour_schemes.hpp"
#include "layout/paging.hpp"
#include "markup/guide.hpp"
#include "reader_state.hpp"

namespace palmleaf::app {

namespace {

// The pointer is into the vector, so a later push_back may leave it dangling; setFlag uses it at
// once and does not keep it.
MenuItem* find(std::vector<MenuItem>& items, int32_t command) {
    for (MenuItem& item : items) {
        if (item.command == command) {
            return &item;
        }
    }
    return nullptr;
}

// Changes just the given bits: clearing menuDimmed on an item that is also marked leaves the mark.
// A command the pane does not have is passed over.
void setFlag(std::vector<MenuItem>& items, int32_t command, uint32_t flag, bool on) {
    if (MenuItem* item = find(items, command)) {
        item->flags = on ? (item->flags | flag) : (item->flags & ~flag);
    }
}

void initFilePane(const ReaderState& state, std::vector<MenuItem>& items) {
    // Every book has details: its header's, with or without a page of its own.
    setFlag(items, command::metadata, menuDimmed, !state.bookOpen);
    setFlag(items, command::search, menuDimmed, !state.bookOpen);
}

void initGoPane(const ReaderState& state, std::vector<MenuItem>& items) {
    if (!state.guideReferences.empty()) {
        // The separator sets the guide titles apart from the fixed items, so it is added only when
        // there are titles to follow.
        setFlag(items, command::bookmarkList, menuSeparatorAfter, true);
        for (int i = 0; i < state.guideReferences.count(); ++i) {
            const std::string_view whole = state.guideReferences[i].title.view();
            // The encoding goes along with the bytes because a plain cut at 80 could end inside a
            // character of several bytes.
            const std::size_t kept = cutLength(
                state.bookEncoding.encoding,
                {reinterpret_cast<const uint8_t*>(whole.data()), whole.size()}, menuTextLimit);
            std::string title(whole.substr(0, kept));
            // The offset from firstGuideReference is the index in guideReferences, which the
            // command handler subtracts to find the reference again.
            items.push_back({command::firstGuideReference + i, std::move(title), {}, 0, 0});
        }
    }
    for (int32_t command : {command::goToPage, command::startOfBook, command::bookmarkList}) {
        setFlag(items, command, menuDimmed, !state.bookOpen);
    }
    // Commands that could not act are dimmed too: Contents without a
    // contents reference, Add bookmark without a book or with a full list.
    setFlag(items, command::tableOfContents, menuDimmed,
            !state.bookOpen || isNoPosition(findTableOfContents(state)));
    setFlag(items, command::addBookmark, menuDimmed, !state.bookOpen || state.bookmarks.full());
    setFlag(items, command::back, menuDimmed,
            !state.bookOpen || !canGoBack(state, state.typesetting));
    setFlag(items, command::forward, menuDimmed,
            !state.bookOpen || !canGoForward(state, state.typesetting));
}

void initTypefacePane(const ReaderState& state, const ShellFacts& facts,
                      std::vector<MenuItem>& items) {
    bool listed = false;
    for (const Typeface& typeface : facts.typefaces) {
        listed = listed || typeface.name == state.fontName.view();
    }
    // A name the device has no family of (the design's "Arial" on most
    // Linux desktops) is drawn in a stand-in: say which.
    if (!listed && !facts.typefaceShownAs.empty()) {
        std::string text(state.fontName.view());
        text += " (shown in " + facts.typefaceShownAs + ")";
        items.push_back({command::keptTypeface,
                         text.substr(0, menuTextLimit),
                         {},
                         menuMarked | menuSeparatorAfter,
                         0});
    }
    // Counts skipped symbol faces too, since the command's offset must be the index in
    // facts.typefaces. With a text face, a symbol face and a text face, the items get offsets 0
    // and 2.
    int index = 0;
    for (const Typeface& typeface : facts.typefaces) {
        if (!typeface.symbol && index < static_cast<int>(maxListedTypefaces)) {
            uint32_t flags = typeface.name == state.fontName.view() ? menuMarked : 0;
            items.push_back({command::firstTypeface + index,
                             typeface.name.substr(0, menuTextLimit),
                             {},
                             flags,
                             0});
        }
        ++index;
    }
}

// Names that say a face holds no text: symbols, formulas, pictures.
bool isSymbolName(std::string_view name) {
    // The match takes case into account and may fall anywhere in the name, so "Webdings" is caught
    // by "Webding".
    for (std::string_view word : {"Symbol", "Math", "Emoji", "Dingbat", "Wingding", "Webding"}) {
        if (name.find(word) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<Typeface> readerTypefaces(std::span<const Typeface> families) {
    std::vector<Typeface> listed;
    for (const Typeface& family : families) {
        std::string name = family.name;
        // Cuts from the first " [" only when the name also ends in "]": "Foo [Bar]" becomes "Foo",
        // while "Foo [Bar] Mono" stays whole. This comes before the tests below, so that
        // duplicates are compared by the shortened name.
        if (const std::size_t foundry = name.find(" [");
            foundry != std::string::npos && !name.empty() && name.back() == ']') {
            name.erase(foundry);
        }
        if (family.symbol || name.empty() || isSymbolName(name)) {
            continue;
        }
        bool seen = false;
        for (const Typeface& kept : listed) {
            seen = seen || kept.name == name;
        }
        // The first family of a name is the one kept. Staying within maxListedTypefaces keeps the
        // offsets of the menu commands at 254 or less.
        if (!seen && listed.size() < maxListedTypefaces) {
            listed.push_back({std::move(name), false});
        }
    }
    return listed;
}

// Starts from a new copy of the resource each time, so flags and items of an earlier call cannot
// linger. A pane without a resource starts out empty.
std::vector<MenuItem> menuItemsOf(const ReaderState& state, int pane, const ShellFacts& facts) {
    std::vector<MenuItem> items;
    if (const MenuPaneResource* resource = menuPane(pane)) {
        for (const MenuItemResource& item : resource->items) {
            items.push_back({item.command, std::string(item.text), std::string(item.shortcut),
                             item.flags, item.cascade});
        }
    }
    switch (pane) {
    case paneFile:
        initFilePane(state, items);
        break;
    case paneGo:
        initGoPane(state, items);
        break;
    case paneView:
        setFlag(items, command::toggleToolbar, menuMarked, facts.toolbarVisible);
        break;
    case paneColumns:
        // Zero means that no command stands for this column count, and then no item is marked.
        if (const int32_t chosen = columnsCommandFor(state.columnCount)) {
            setFlag(items, chosen, menuMarked, true);
        }
        break;
    case paneTypeface:
        initTypefacePane(state, facts, items);
        break;
    case paneColours:
        // Kept per book: without one a choice would be lost at the next open.
        for (std::size_t i = 0; i < colourSchemes.size(); ++i) {
            const auto number = command::firstColourScheme + static_cast<int32_t>(i);
            // For colours of no scheme colourSchemeOf gives -1, which equals no index, so all the
            // items are left unmarked.
            setFlag(items, number, menuMarked, colourSchemeOf(state) == static_cast<int>(i));
            setFlag(items, number, menuDimmed, !state.bookOpen);
        }
        break;
    case paneCharacterSet:
        // The choice in force: a saved one, else Automatic (the high-byte
        // rule and unknown codes read as no choice made here).
        for (int32_t code = 0; code <= textEncodingCount; ++code) {
            const int32_t number = command::firstCharacterSet + code;
            const bool chosen = chosenEncoding(state.charsetCode).has_value();
            setFlag(items, number, menuMarked, code == 0 ? !chosen : state.charsetCode == code);
            setFlag(items, number, menuDimmed, !state.bookOpen);
        }
        break;
    default:
        break;
    }
    return items;
}

// The result points into the caller's items and lasts no longer than they do. With a command
// listed twice, the first item is found.
const MenuItem* findMenuItem(std::span<const MenuItem> items, int32_t command) {
    for (const MenuItem& item : items) {
        if (item.command == command) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace palmleaf::app
