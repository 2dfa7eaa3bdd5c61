/*
 * Builds the menus from the resource tables and keeps them in step with the engine state. Commands
 * in the tables get one lasting action each, owned by the window and shared by menus, shortcuts
 * and the context menu; other items, such as guide titles and typefaces, are made anew whenever a
 * pane is filled. A pane is refilled just before it shows, while updateActions refreshes only the
 * lasting actions, so that shortcuts are enabled rightly with the menus closed. build must come
 * first, as the lookups find nothing before it.
 */
#include "app/shell/reader_menus.hpp"

#include "app/commands/colour_schemes.hpp"
#include "app/commands/resources.hpp"
#include "app/core/book_text_codec.hpp"
#include "app/shell/main_window.hpp"
#include "app/window/page_selection.hpp"
#include "app/window/reader_view.hpp"
#include "reader_state.hpp"

#include <QAction>
#include <QFont>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace palmleaf::app {

namespace {

// The size is passed because a string_view need not end in a zero byte.
QString fromResource(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The commands whose items show a mark: the toolbar's, the columns, the
// character sets and the colour schemes.
bool isMarkable(int32_t number) {
    return number == command::toggleToolbar || columnCountOf(number) != 0 ||
           (number >= command::firstCharacterSet &&
            number <= command::firstCharacterSet + textEncodingCount) ||
           (number >= command::firstColourScheme &&
            number < command::firstColourScheme + static_cast<int32_t>(colourSchemes.size()));
}

} // namespace

void ReaderMenus::build(std::vector<Typeface> typefaces) {
    typefaces_ = std::move(typefaces);
    for (const MenuPaneResource& pane : menuPanes()) {
        for (const MenuItemResource& item : pane.items) {
            if (item.command == 0) { // a cascade
                continue;
            }
            auto* action = new QAction(fromResource(item.text), &window_);
            action->setShortcuts(QKeySequence::listFromString(fromResource(item.shortcut)));
            action->setCheckable(isMarkable(item.command));
            const int32_t number = item.command;
            QObject::connect(action, &QAction::triggered, &window_,
                             [this, number] { window_.executeCommand(number); });
            window_.addAction(action); // shortcuts work with the menus closed
            actions_[number] = action;
        }
        buildPane(pane.pane);
    }
    for (int pane : menuBarPanes()) {
        window_.menuBar()->addMenu(menus_[pane]);
    }
    // Filling waits until the panes are all built, because a cascade item looks up another pane's
    // menu, which may stand later in the table.
    for (auto& [pane, menu] : menus_) {
        fillPane(pane);
    }
}

void ReaderMenus::buildPane(int pane) {
    const MenuPaneResource* resource = menuPane(pane);
    // A pane without a resource gets an empty title instead of a null access.
    auto* menu = new QMenu(fromResource(resource ? resource->title : ""), &window_);
    menu->setObjectName(QStringLiteral("pane%1").arg(pane));
    QObject::connect(menu, &QMenu::aboutToShow, &window_, [this, pane] { updateMenu(pane); });
    menus_[pane] = menu;
}

// Each item takes one of three ways: a cascade hangs in another pane's menu, a command with a
// lasting action reuses it, and the rest get an action owned by this menu, which the next clear
// deletes.
void ReaderMenus::fillPane(int pane) {
    QMenu* menu = menus_[pane];
    menu->clear(); // deletes the run-time items; the window's actions stay
    for (const MenuItem& item : app::menuItemsOf(window_.state(), pane, shellFacts())) {
        if (item.cascade) {
            menu->addMenu(menus_[item.cascade]);
        } else if (QAction* action = commandAction(item.command)) {
            action->setEnabled(!(item.flags & menuDimmed));
            if (action->isCheckable()) {
                action->setChecked((item.flags & menuMarked) == menuMarked);
            }
            menu->addAction(action);
        } else {
            // Guide titles are the book's text; typeface names are not.
            const bool bookText = item.command >= command::firstGuideReference &&
                                  item.command < command::firstTypeface;
            auto* added = menu->addAction(bookText ? fromBookText(window_.state(), item.text)
                                                   : fromBookText(item.text));
            added->setEnabled(!(item.flags & menuDimmed));
            if (item.flags & menuMarked) {
                added->setCheckable(true);
                added->setChecked(true);
            }
            const int32_t number = item.command;
            QObject::connect(added, &QAction::triggered, &window_,
                             [this, number] { window_.executeCommand(number); });
        }
        if (item.flags & menuSeparatorAfter) {
            menu->addSeparator();
        }
    }
}

void ReaderMenus::updateMenu(int pane) {
    // fillPane looks the pane up with [], which would insert a null menu for an unknown number and
    // then use it.
    if (menus_.count(pane)) {
        fillPane(pane);
    }
}

// Unlike fillPane this adds and removes nothing, so it can run after each drawing. Items made at
// run time have no lasting action and are passed over; they are right again when their pane next
// opens.
void ReaderMenus::updateActions() {
    for (auto& [pane, menu] : menus_) {
        for (const MenuItem& item : app::menuItemsOf(window_.state(), pane, shellFacts())) {
            if (QAction* action = commandAction(item.command)) {
                action->setEnabled(!(item.flags & menuDimmed));
                if (action->isCheckable()) {
                    action->setChecked((item.flags & menuMarked) == menuMarked);
                }
            }
        }
    }
}

// The commands here are the same action objects the Go menu holds, so refilling that pane after
// they were added still sets how they appear. They belong to the window and outlive this menu,
// which goes when exec returns.
void ReaderMenus::showViewContextMenu(QPoint globalPosition) {
    ReaderView* view = window_.view();
    QMenu menu(view);
    menu.setObjectName(QStringLiteral("viewContextMenu"));
    for (int32_t number :
         {command::back, command::forward, command::addBookmark, command::goToPage}) {
        if (QAction* action = commandAction(number)) {
            menu.addAction(action);
        }
    }
    // Copy takes the marked words: a selection, or a search find.
    QAction* copy = menu.addAction(QStringLiteral("&Copy\tCtrl+C"));
    ReaderState& state = window_.state();
    copy->setEnabled(state.markKind != MarkKind::None);
    QObject::connect(copy, &QAction::triggered, view, [&state] { (void)copyMarkedText(state); });
    updateMenu(paneGo); // the commands' dimming, as the Go menu has it
    menu.exec(globalPosition);
}

QMenu* ReaderMenus::menuOfPane(int pane) const {
    auto found = menus_.find(pane);
    return found == menus_.end() ? nullptr : found->second;
}

QAction* ReaderMenus::commandAction(int32_t command) const {
    auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

ShellFacts ReaderMenus::shellFacts() const {
    const std::string_view name = window_.state().fontName.view();
    // Font matching is repeated only when the font name changes, since updateActions comes here
    // once for each pane after a drawing.
    if (name != shownAsFor_) {
        // Qt's own matching, as QtSurface asks for the face.
        shownAsFor_ = std::string(name);
        shownAs_.clear();
        (void)toBookText(QFontInfo(QFont(fromBookText(name))).family(), shownAs_);
    }
    // isHidden speaks of the toolbar itself; isVisible would also be false while the whole window
    // is not shown. During build there is no toolbar yet, hence the null test.
    return {window_.toolbar() && !window_.toolbar()->isHidden(), typefaces_, shownAs_};
}

} // namespace palmleaf::app
