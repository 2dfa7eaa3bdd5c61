/*
 * Builds two menus of exclusive choices, keeps the chosen values in the settings and hands them to
 * the reader's engine. A choice from a menu or through the public methods takes one path: store
 * the value, check its item, then call applyToEngine(). That last step reads both values back from
 * the settings, so they must be stored before it runs. The constructor ends with it too, which
 * puts the kept choices into force at once.
 */
#include "app/desktop/typesetting_menu.hpp"

#include "app/shell/help_window.hpp"
#include "app/shell/main_window.hpp"
#include "app/window/reader_view.hpp"
#include "base/typesetting.hpp"
#include "markup/hyphenation_language.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSettings>

namespace palmleaf::app {

namespace {

// The value travels in the item's data, apart from the translated text, so that what is stored
// does not depend on the language of the menus.
QAction* addChoice(QMenu* menu, QActionGroup* group, const QString& text, const QString& value) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    action->setData(value);
    group->addAction(action);
    return action;
}

// setChecked() does not emit triggered, so marking an item here does not run the choice again. A
// value that no item carries, such as a language without patterns on this system, leaves all items
// unmarked.
void checkValue(QActionGroup* group, const QString& value) {
    for (QAction* action : group->actions()) {
        action->setChecked(action->data().toString() == value);
    }
}

} // namespace

TypesettingMenu::TypesettingMenu(MainWindow& window, QSettings& settings)
    : QObject(&window), window_(window), settings_(settings) {
    setObjectName(QStringLiteral("typesettingMenu"));
    typesettingMenu_ = new QMenu(tr("&Typesetting"), &window);
    typesettingMenu_->setObjectName(QStringLiteral("typesettingMenu"));
    typesettingGroup_ = new QActionGroup(this);
    addChoice(typesettingMenu_, typesettingGroup_, tr("&Classic"), QStringLiteral("classic"));
    addChoice(typesettingMenu_, typesettingGroup_, tr("&Refined"), QStringLiteral("refined"));
    connect(typesettingGroup_, &QActionGroup::triggered, this,
            [this](QAction* action) { chooseTypesetting(action->data().toString()); });

    hyphenationMenu_ = new QMenu(tr("&Hyphenation language"), &window);
    hyphenationMenu_->setObjectName(QStringLiteral("hyphenationMenu"));
    hyphenationGroup_ = new QActionGroup(this);
    addChoice(hyphenationMenu_, hyphenationGroup_, tr("From the &book"), QStringLiteral("book"));
    addChoice(hyphenationMenu_, hyphenationGroup_, tr("&Off"), QStringLiteral("off"));
    hyphenationMenu_->addSeparator();
    for (const std::string& language : patterns_.availableLanguages()) {
        const QString tag = QString::fromStdString(language);
        addChoice(hyphenationMenu_, hyphenationGroup_, tag, tag);
    }
    connect(hyphenationGroup_, &QActionGroup::triggered, this,
            [this](QAction* action) { chooseHyphenation(action->data().toString()); });

    checkValue(typesettingGroup_, settings_.value(typesettingKey, "refined").toString());
    checkValue(hyphenationGroup_, settings_.value(hyphenationKey, "book").toString());
    applyToEngine();
}

void TypesettingMenu::chooseTypesetting(const QString& name) {
    // An unknown name is turned away before it reaches the settings. chooseHyphenation() has no
    // such test, as applyToEngine() takes whatever is neither "off" nor "book" for a language tag.
    if (!typesettingForName(name.toStdString())) {
        return;
    }
    settings_.setValue(typesettingKey, name);
    checkValue(typesettingGroup_, name);
    applyToEngine();
}

void TypesettingMenu::chooseHyphenation(const QString& value) {
    settings_.setValue(hyphenationKey, value);
    checkValue(hyphenationGroup_, value);
    applyToEngine();
}

void TypesettingMenu::applyToEngine() {
    ReaderState& state = window_.state();
    const QString typesetting = settings_.value(typesettingKey, "refined").toString();
    const QString hyphenation = settings_.value(hyphenationKey, "book").toString();
    attachHyphenationDictionary(state, &patterns_);
    // Starting from the current settings leaves the fields not set here as they are.
    ReaderSettings settings = readerSettings(state);
    if (hyphenation == QLatin1String("off")) {
        settings.hyphenationMode = HyphenationMode::Off;
    } else if (hyphenation == QLatin1String("book")) {
        settings.hyphenationMode = HyphenationMode::FromBook;
    } else {
        settings.hyphenationMode = HyphenationMode::Chosen;
        settings.chosenLanguage = normaliseLanguageTag(hyphenation.toStdString());
    }
    // A stored name that is not known, as after an edit by hand, falls back to Refined.
    settings.typesetting =
        flagsFor(typesettingForName(typesetting.toStdString()).value_or(Typesetting::Refined));
    // This comes before the early return below, so the help window follows the choice even when no
    // book is open.
    if (HelpWindow* help = window_.helpWindow()) {
        help->setTypesetting(settings, &patterns_);
    }
    // The engine forgets what the new line breaks make stale.
    if (!applySettings(state, settings) || !state.bookOpen) {
        return;
    }
    if (ReaderView* view = window_.view()) {
        view->redrawNow();
    }
}

} // namespace palmleaf::app
