#include "app/commands/menu_panes.hpp"

#include "reader_state.hpp"

namespace palmleaf::app {

namespace {

MenuItem* find(std::vector<MenuItem>& items, int32_t command) {
    for (MenuItem& item : items) {
        if (item.command == command) {
            return &item;
        }
    }
    return nullptr;
}

void setFlag(std::vector<MenuItem>& items, int32_t command, uint32_t flag, bool on) {
    if (MenuItem* item = find(items, command)) {
        item->flags = on ? (item->flags | flag) : (item->flags & ~flag);
    }
}

void initFilePane(const ReaderState& state, std::vector<MenuItem>& items) {
    setFlag(items, command::metadata, menuDimmed,
            !state.bookOpen || (!state.isMobi && isNoPosition(state.metadataPosition)));
    setFlag(items, command::search, menuDimmed, !state.bookOpen);
}

void initGoPane(const ReaderState& state, std::vector<MenuItem>& items) {
    if (!state.guideReferences.empty()) {
        setFlag(items, command::bookmarkList, menuSeparatorAfter, true);
        for (int i = 0; i < state.guideReferences.count(); ++i) {
            std::string title(state.guideReferences[i].title.view().substr(0, menuTextLimit));
            items.push_back({command::firstGuideReference + i, std::move(title), {}, 0, 0});
        }
    }
    for (int32_t command : {command::goToPage, command::startOfBook, command::bookmarkList}) {
        setFlag(items, command, menuDimmed, !state.bookOpen);
    }
    setFlag(items, command::back, menuDimmed, !state.bookOpen || isNoPosition(state.backPosition));
}

void initTypefacePane(const ReaderState& state, const ShellFacts& facts,
                      std::vector<MenuItem>& items) {
    int index = 0;
    for (const Typeface& typeface : facts.typefaces) {
        if (!typeface.symbol && index < 256) {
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

} // namespace

std::vector<MenuItem> initMenuPane(const ReaderState& state, int pane, const ShellFacts& facts) {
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
        setFlag(items, command::toggleToolbar + state.columnCount, menuMarked, true);
        break;
    case paneTypeface:
        initTypefacePane(state, facts, items);
        break;
    default:
        break;
    }
    return items;
}

const MenuItem* findMenuItem(std::span<const MenuItem> items, int32_t command) {
    for (const MenuItem& item : items) {
        if (item.command == command) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace palmleaf::app
