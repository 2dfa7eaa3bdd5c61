// View > Typesetting and View > Hyphenation language: Classic by default;
// Refined turns every flag on and composes the page again; the choice is
// kept in the desktop settings (not in the book's state file) and comes
// back at the next start.

#include "app/desktop/desktop_integration.hpp"
#include "app/desktop/typesetting_menu.hpp"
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

    void classicByDefaultRefinedByChoiceKeptInTheSettings() {
        QTemporaryDir folder;
        BookPosition classicEnd;
        {
            Reader reader(folder);
            reader.start(reader.copy(testDataPath("html/gzip_conv.prc"), "book.prc"));
            QCOMPARE(reader.state().typesetting, flagsFor(Typesetting::Classic));
            QVERIFY(reader.state().bookOpen);
            classicEnd = reader.state().pageEnd;
        }
        const QByteArray classicState = fileBytes(folder.filePath("book.qvn"));
        QVERIFY(!classicState.isEmpty());
        QVERIFY(QFile::remove(folder.filePath("book.qvn")));

        {
            Reader reader(folder);
            reader.start(folder.filePath("book.prc"));
            TypesettingMenu& menu = reader.desktop().typesettingMenu();
            QAction* refined = choice(*menu.typesettingMenu(), "refined");
            QVERIFY(refined != nullptr);
            refined->trigger();
            QCOMPARE(reader.state().typesetting, flagsFor(Typesetting::Refined));
            QVERIFY(refined->isChecked());
            // The page is composed again: the table is now a grid, and the
            // first page ends elsewhere.
            QVERIFY(reader.state().pageEnd != classicEnd);
            QCOMPARE(QSettings().value(typesettingKey).toString(), QString("refined"));
            // The hyphenation language: the system's languages are offered.
            QVERIFY(choice(*menu.hyphenationMenu(), "en-US") != nullptr);
            choice(*menu.hyphenationMenu(), "off")->trigger();
            QCOMPARE(reader.state().hyphenationMode, HyphenationMode::Off);
            QVERIFY(reader.state().hyphenation.language.empty());
            choice(*menu.hyphenationMenu(), "en-GB")->trigger();
            QCOMPARE(reader.state().hyphenation.language.view(), std::string_view("en-GB"));
            // Back to Classic before leaving: the state file is the one a
            // Classic session writes; no typesetting is kept in it.
            choice(*menu.typesettingMenu(), "classic")->trigger();
            QCOMPARE(reader.state().pageEnd, classicEnd);
        }
        QCOMPARE(fileBytes(folder.filePath("book.qvn")), classicState);

        QSettings().setValue(typesettingKey, "refined");
        Reader again(folder);
        again.start(folder.filePath("book.prc"));
        QCOMPARE(again.state().typesetting, flagsFor(Typesetting::Refined));
        QCOMPARE(again.state().hyphenation.language.view(), std::string_view("en-GB"));
    }
};

QTEST_MAIN(TypesettingMenuTest)
#include "typesetting_menu_test.moc"
