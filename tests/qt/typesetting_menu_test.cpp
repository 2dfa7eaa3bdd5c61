// View > Typesetting and View > Hyphenation language: Refined by default;
// Classic turns every flag off and composes the page again; the choice is
// kept in the desktop settings (not in the book's state file), comes back
// at the next start, and sets the help window too.

#include "app/commands/resources.hpp"
#include "app/desktop/desktop_integration.hpp"
#include "app/desktop/typesetting_menu.hpp"
#include "app/shell/help_window.hpp"
#include "app/shell/main_window.hpp"
#include "base/typesetting.hpp"
#include "harness/reader_harness.hpp"
#include "reader_state.hpp"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace palmleaf;
using namespace palmleaf::app;
using palmleaf::qttest::Reader;
using palmleaf::qttest::testDataPath;

namespace {

QAction* choice(QMenu& menu, const QString& value) {
    for (QAction* action : menu.actions()) {
        if (action->data().toString() == value) {
            return action;
        }
    }
    return nullptr;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TypesettingMenuTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QSettings().clear(); }

    void refinedByDefaultClassicByChoiceKeptInTheSettings() {
        QTemporaryDir folder;
        BookPosition refinedEnd;
        {
            Reader reader(folder);
            reader.start(reader.copy(testDataPath("html/gzip_conv.prc"), "book.prc"));
            QCOMPARE(reader.state().typesetting, flagsFor(Typesetting::Refined));
            QVERIFY(reader.state().bookOpen);
            // The words the first page ends in are divided as the second
            // session divides them when it comes back to Refined.
            reader.desktop().typesettingMenu().chooseHyphenation(QStringLiteral("en-GB"));
            refinedEnd = reader.state().pageEnd;
        }
        const QByteArray refinedState = fileBytes(folder.filePath("book.qvn"));
        QVERIFY(!refinedState.isEmpty());
        QVERIFY(QFile::remove(folder.filePath("book.qvn")));

        {
            Reader reader(folder);
            reader.start(folder.filePath("book.prc"));
            TypesettingMenu& menu = reader.desktop().typesettingMenu();
            QVERIFY(choice(*menu.typesettingMenu(), "refined")->isChecked());
            // The hyphenation language: the system's languages are offered.
            QVERIFY(choice(*menu.hyphenationMenu(), "en-US") != nullptr);
            choice(*menu.hyphenationMenu(), "off")->trigger();
            QCOMPARE(reader.state().hyphenationMode, HyphenationMode::Off);
            QVERIFY(reader.state().hyphenation.language.empty());
            choice(*menu.hyphenationMenu(), "en-GB")->trigger();
            QCOMPARE(reader.state().hyphenation.language.view(), std::string_view("en-GB"));
            QAction* classic = choice(*menu.typesettingMenu(), "classic");
            QVERIFY(classic != nullptr);
            classic->trigger();
            QCOMPARE(reader.state().typesetting, flagsFor(Typesetting::Classic));
            QVERIFY(classic->isChecked());
            // The page is composed again: the table is no grid now, and the
            // first page ends elsewhere.
            QVERIFY(reader.state().pageEnd != refinedEnd);
            QCOMPARE(QSettings().value(typesettingKey).toString(), QString("classic"));
            // Back to Refined before leaving: the state file is the one a
            // Refined session writes; no typesetting is kept in it.
            choice(*menu.typesettingMenu(), "refined")->trigger();
            QCOMPARE(reader.state().pageEnd, refinedEnd);
        }
        QCOMPARE(fileBytes(folder.filePath("book.qvn")), refinedState);

        QSettings().setValue(typesettingKey, "classic");
        Reader again(folder);
        again.start(folder.filePath("book.prc"));
        QCOMPARE(again.state().typesetting, flagsFor(Typesetting::Classic));
        QCOMPARE(again.state().hyphenation.language.view(), std::string_view("en-GB"));
    }

    void theHelpIsSetInTheTypesettingChosen() {
        Reader reader;
        reader.start(reader.copy(testDataPath("plain/gpl3_t2p.pdb")));
        reader.window().setHelpBookPath(reader.copy(QStringLiteral(PALMLEAF_BUILT_HELP_BOOK)));
        reader.command(command::help);
        HelpWindow* help = reader.window().helpWindow();
        QVERIFY(help != nullptr);
        QVERIFY(help->state().bookOpen);
        QCOMPARE(help->state().typesetting, flagsFor(Typesetting::Refined));
        // Its words are divided by the reader's dictionary, in the language chosen.
        QVERIFY(help->state().hyphenation.dictionary != nullptr);
        // Its lines break by the platform's Unicode rules, as the reader's do.
        QVERIFY(help->state().lineBreakRules != nullptr);
        // Without a state file of its own it opens at the size new books take.
        QCOMPARE(help->state().fontSize, reader.state().readingDefaults.fontSize);
        QVERIFY(help->state().fontSize != 10);
        TypesettingMenu& menu = reader.desktop().typesettingMenu();
        menu.chooseHyphenation(QStringLiteral("en-GB"));
        QCOMPARE(help->state().hyphenation.language.view(), std::string_view("en-GB"));
        // The help shown is set again at once, and so is the next one opened.
        menu.chooseTypesetting(QStringLiteral("classic"));
        QCOMPARE(help->state().typesetting, flagsFor(Typesetting::Classic));
        help->close();
        menu.chooseTypesetting(QStringLiteral("refined"));
        reader.command(command::help);
        QCOMPARE(help->state().typesetting, flagsFor(Typesetting::Refined));
        QVERIFY(help->state().lineBreakRules != nullptr);
    }
};

QTEST_MAIN(TypesettingMenuTest)
#include "typesetting_menu_test.moc"
