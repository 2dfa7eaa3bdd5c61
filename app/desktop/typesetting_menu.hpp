#pragma once
// View > Typesetting and View > Hyphenation language: Refined (the
// default) or Classic (the design, exactly), and the language of Refined word division (from
// the book, off, or one of the system's pattern languages). Both are kept
// in the desktop settings, never in a book's reading-state file; they are
// applied to the engine when the window is made and whenever they change,
// and the page is composed again. The help window follows the choice.
//
// The unit owns the PatternDictionary the engine divides words with, for
// the life of the window.

#include "hyphen/pattern_dictionary.hpp"

#include <QObject>
#include <QString>

class QActionGroup;
class QMenu;
class QSettings;

namespace palmleaf::app {

class MainWindow;

// The settings keys and their values.
inline constexpr const char* typesettingKey = "view/typesetting";         // classic, refined
inline constexpr const char* hyphenationKey = "view/hyphenationLanguage"; // book, off, a tag

class TypesettingMenu : public QObject {
    Q_OBJECT
  public:
    TypesettingMenu(MainWindow& window, QSettings& settings);

    QMenu* typesettingMenu() const { return typesettingMenu_; }
    QMenu* hyphenationMenu() const { return hyphenationMenu_; }

    // Sets and keeps a choice, as the menus do.
    void chooseTypesetting(const QString& name);
    void chooseHyphenation(const QString& value);

  private:
    void applyToEngine();

    MainWindow& window_;
    QSettings& settings_;
    PatternDictionary patterns_;
    QMenu* typesettingMenu_ = nullptr;
    QMenu* hyphenationMenu_ = nullptr;
    QActionGroup* typesettingGroup_ = nullptr;
    QActionGroup* hyphenationGroup_ = nullptr;
};

} // namespace palmleaf::app
