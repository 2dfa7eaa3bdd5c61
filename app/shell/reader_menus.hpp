#pragma once
// ReaderMenus: the menu bar built from the resources' panes, one action
// per command (its shortcut works with the menus closed), and the menu
// update: just before a pane opens (aboutToShow) its items are made again
// from the state, dimmed and marked as the rules of menu_panes.hpp say,
// and after every drawing the actions' flags follow. It also shows the
// view's context menu. What the user chooses goes to the window's command
// dispatcher as a command number.

#include "app/commands/menu_panes.hpp"

#include <QPoint>
#include <QString>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace palmleaf::app {

class MainWindow;

class ReaderMenus {
  public:
    explicit ReaderMenus(MainWindow& window) : window_(window) {}

    // The actions and panes, and the menu bar, with the typefaces listed.
    void build(std::vector<Typeface> typefaces);
    // The menu update of pane, for menus and pop-ups alike.
    void updateMenu(int pane);
    // Every action's dimming and mark as the state has them now.
    void updateActions();
    // The view's context menu at a point of the screen.
    void showViewContextMenu(QPoint globalPosition);

    QMenu* menuOfPane(int pane) const;
    // The window's action for a command of the resources, or null.
    QAction* commandAction(int32_t command) const;
    // What the menu rules need of the window.
    ShellFacts shellFacts() const;

  private:
    void buildPane(int pane);
    void fillPane(int pane);

    MainWindow& window_;
    std::map<int, QMenu*> menus_;
    std::map<int32_t, QAction*> actions_;
    std::vector<Typeface> typefaces_;
    // The family the typeface in use is drawn in, and the name it is for.
    mutable std::string shownAsFor_;
    mutable std::string shownAs_;
};

} // namespace palmleaf::app
