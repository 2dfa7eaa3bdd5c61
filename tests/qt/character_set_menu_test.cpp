// View > Character set on the window: the menu lists Automatic and the
// encodings, ticks the choice in force, lays the page shown out again from
// where it starts when an entry is triggered, and keeps the choice in the
// book's state file (charsetCode) for the next open; Automatic goes back
// to 0. What the open read in the old encoding (the guide's titles in the
// Go menu, the window title, the title among the recent books) is read in
// the new one. The exact pages counted in the background after a choice
// are the pages the reader shows in it.

#include "app/commands/resources.hpp"
#include "app/desktop/desktop_integration.hpp"
#include "app/desktop/typesetting_menu.hpp"
#include "app/shell/main_window.hpp"
#include "app/window/background_pagination.hpp"
#include "app/window/reader_view.hpp"
#include "base/typesetting.hpp"
#include "harness/reader_harness.hpp"
#include "pagination.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"
#include "support/book_builder.hpp"
#include "support/temp_folder.hpp"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::app;
using palmleaf::qttest::Reader;
using palmleaf::qttest::testDataPath;

namespace {

const QStringList menuLabels = {
    "Automatic",
    "Unicode (UTF-8)",
    "Western (Windows-1252)",
    "Central European (Windows-1250)",
    "Cyrillic (Windows-1251)",
    "Greek (Windows-1253)",
    "Turkish (Windows-1254)",
    "Baltic (Windows-1257)",
    "Cyrillic (KOI8-R)",
    "Japanese (Shift-JIS)",
    "Chinese Simplified (GB18030)",
    "Chinese Traditional (Big5)",
    "Korean (EUC-KR)",
};

// The menu as a user opens it: filled on aboutToShow.
QMenu& openedMenu(Reader& reader, int pane) {
    QMenu* menu = reader.window().menus().menuOfPane(pane);
    Q_ASSERT(menu != nullptr);
    emit menu->aboutToShow();
    return *menu;
}

QString shown(const QAction* action) {
    return action->text().remove('&');
}

QStringList entries(QMenu& menu) {
    QStringList out;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            out << shown(action);
        }
    }
    return out;
}

QStringList ticked(QMenu& menu) {
    QStringList out;
    for (const QAction* action : menu.actions()) {
        if (action->isCheckable() && action->isChecked()) {
            out << shown(action);
        }
    }
    return out;
}

QAction* entry(QMenu& menu, const QString& label) {
    for (QAction* action : menu.actions()) {
        if (shown(action) == label) {
            return action;
        }
    }
    return nullptr;
}

// Triggers the entry of the Character set menu named label.
void choose(Reader& reader, const QString& label) {
    QAction* action = entry(openedMenu(reader, paneCharacterSet), label);
    QVERIFY2(action != nullptr, qPrintable(label));
    QVERIFY(action->isEnabled());
    action->trigger();
}

// The charsetCode of the state file at path, as the engine reads it.
int16_t savedCharsetCode(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray bytes = file.readAll();
    auto state = makeReaderState();
    setStateDefaults(*state);
    state->charsetCode = -1;
    StateLoadReport report;
    if (!decodeStateFile(*state,
                         {reinterpret_cast<const uint8_t*>(bytes.constData()),
                          static_cast<std::size_t>(bytes.size())},
                         report)) {
        return -1;
    }
    return state->charsetCode;
}

// Waits for the background pagination of the book shown in its charsetCode
// and gives its page starts; none when it does not finish.
std::vector<BookPosition> exactPageStarts(Reader& reader) {
    reader.runPagination();
    BackgroundPagination& background = reader.window().pagination();
    const int16_t charsetCode = reader.state().charsetCode;
    std::vector<BookPosition> starts;
    const auto finished = [&] {
        const Pagination* done = background.result();
        return done && done->settings().charsetCode == charsetCode;
    };
    if (!QTest::qWaitFor(finished, 20000)) {
        qWarning("the pagination for charsetCode %d did not finish", charsetCode);
        return starts;
    }
    Pagination& exact = *background.result();
    for (int32_t n = 1; n <= exact.pageCount(); ++n) {
        PageMark mark;
        if (!pageMarkOf(exact, background.measure(), n, mark)) {
            qWarning("no start for page %d", n);
            return {};
        }
        starts.push_back(mark.start);
    }
    return starts;
}

// The page starts the reader shows turning forward from the page shown
// to the last.
std::vector<BookPosition> turnedPageStarts(Reader& reader) {
    ReaderState& state = reader.state();
    std::vector<BookPosition> starts;
    reader.view().redrawNow();
    starts.push_back(state.pageStart);
    for (int turns = 0; turns < 1000; ++turns) {
        reader.key(Qt::Key_PageDown);
        reader.view().redrawNow();
        if (state.pageStart == starts.back()) {
            break;
        }
        starts.push_back(state.pageStart);
    }
    return starts;
}

// Words whose letters are Turkish in Windows-1254 (dotless i, s and g with
// their marks), and so another width in each reading.
std::string turkishWords(bool utf8) {
    const std::string dotlessI = utf8 ? "\xC4\xB1" : "\xFD";
    const std::string sCedilla = utf8 ? "\xC5\x9F" : "\xFE";
    const std::string gBreve = utf8 ? "\xC4\x9F" : "\xF0";
    std::string text;
    for (int i = 0; i < 1500; ++i) {
        text += "k" + dotlessI + sCedilla + dotlessI + "l" + dotlessI + gBreve + dotlessI + " a" +
                sCedilla + dotlessI + "r" + dotlessI + " " + std::to_string(i) + " ";
        if (i % 12 == 11) {
            text += "\n";
        }
    }
    return text;
}

} // namespace

class CharacterSetMenuTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QSettings().clear(); }

    void theMenuIsInTheViewMenuWithEveryEncoding() {
        Reader reader;
        reader.start(reader.copy(testDataPath("charset/apropos_es_utf8.pdb")));
        QMenu& view = openedMenu(reader, paneView);
        QMenu* characterSet = reader.window().menus().menuOfPane(paneCharacterSet);
        bool cascaded = false;
        for (const QAction* action : view.actions()) {
            cascaded = cascaded || action->menu() == characterSet;
        }
        QVERIFY(cascaded);
        QCOMPARE(entries(openedMenu(reader, paneCharacterSet)), menuLabels);
    }

    // For a book of each kind: Automatic is ticked at first; choosing an
    // encoding ticks it, keeps the page start, changes the page where the
    // text reads otherwise, and is saved and restored; Automatic saves 0.
    void aChoiceRelaysThePageAndIsKeptForTheBook_data() {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("charsetCode");
        QTest::addColumn<QString>("automaticReads");
        QTest::addColumn<QString>("chosenReads");
        QTest::addColumn<bool>("pageChanges");
        // Refined, the default, detects an undeclared 8-bit book's code page.
        QTest::newRow("cp1254 book, Western")
            << "charset/apropos_tr_cp1254.pdb"
            << "Western (Windows-1252)" << 2 << "Windows-1254 (detected)"
            << "Windows-1252 (chosen)" << true;
        QTest::newRow("UTF-8 book, Western") << "charset/apropos_tr_utf8.pdb"
                                             << "Western (Windows-1252)" << 2 << "UTF-8 (detected)"
                                             << "Windows-1252 (chosen)" << true;
        // The same reading chosen: the page is as it was, the choice kept.
        QTest::newRow("UTF-8 book, Unicode") << "charset/apropos_es_utf8.pdb"
                                             << "Unicode (UTF-8)" << 1 << "UTF-8 (detected)"
                                             << "UTF-8 (chosen)" << false;
        QTest::newRow("cp1252 book, Western")
            << "charset/apropos_es_cp1252.pdb"
            << "Western (Windows-1252)" << 2 << "Windows-1252 (detected)"
            << "Windows-1252 (chosen)" << false;
        QTest::newRow("Shift-JIS book, Japanese")
            << "charset/apropos_ja_shift_jis.pdb"
            << "Japanese (Shift-JIS)" << 9 << "Shift-JIS (detected)"
            << "Shift-JIS (chosen)" << false;
        QTest::newRow("cp1252 book, Japanese")
            << "charset/apropos_es_cp1252.pdb"
            << "Japanese (Shift-JIS)" << 9 << "Windows-1252 (detected)"
            << "Shift-JIS (chosen)" << true;
    }
    void aChoiceRelaysThePageAndIsKeptForTheBook() {
        QFETCH(QString, book);
        QFETCH(QString, choice);
        QFETCH(int, charsetCode);
        QFETCH(QString, automaticReads);
        QFETCH(QString, chosenReads);
        QFETCH(bool, pageChanges);
        auto reads = [](Reader& reader) {
            return QString::fromUtf8(describeBookEncoding(reader.state().bookEncoding).c_str());
        };
        QTemporaryDir folder;
        BookPosition shownStart;
        QImage automaticPage;
        QImage chosenPage;
        {
            Reader reader(folder);
            reader.start(reader.copy(testDataPath(qPrintable(book)), "book.pdb"));
            QVERIFY(reader.state().bookOpen);
            QCOMPARE(reads(reader), automaticReads);
            QCOMPARE(ticked(openedMenu(reader, paneCharacterSet)), QStringList{"Automatic"});
            // A page inside the book, not its start.
            reader.key(Qt::Key_PageDown);
            shownStart = reader.state().pageStart;
            QVERIFY(shownStart != reader.state().lowerBound);
            automaticPage = reader.view().pageImage().copy();

            choose(reader, choice);
            QCOMPARE(reader.state().charsetCode, int16_t(charsetCode));
            QCOMPARE(reads(reader), chosenReads);
            QCOMPARE(reader.state().pageStart, shownStart);
            chosenPage = reader.view().pageImage().copy();
            QCOMPARE(chosenPage != automaticPage, pageChanges);
            QCOMPARE(ticked(openedMenu(reader, paneCharacterSet)), QStringList{choice});
            reader.exit();
        }
        QCOMPARE(savedCharsetCode(folder.filePath("book.qvn")), int16_t(charsetCode));
        {
            Reader reader(folder);
            reader.start(folder.filePath("book.pdb"));
            QCOMPARE(reader.state().charsetCode, int16_t(charsetCode));
            QCOMPARE(reads(reader), chosenReads);
            QCOMPARE(reader.state().pageStart, shownStart);
            QCOMPARE(reader.view().pageImage(), chosenPage);
            QCOMPARE(ticked(openedMenu(reader, paneCharacterSet)), QStringList{choice});

            choose(reader, "Automatic");
            QCOMPARE(reader.state().charsetCode, int16_t(0));
            QCOMPARE(reads(reader), automaticReads);
            QCOMPARE(reader.state().pageStart, shownStart);
            QCOMPARE(reader.view().pageImage(), automaticPage);
            QCOMPARE(ticked(openedMenu(reader, paneCharacterSet)), QStringList{"Automatic"});
            reader.exit();
        }
        QCOMPARE(savedCharsetCode(folder.filePath("book.qvn")), int16_t(0));
    }

    // A choice not yet saved in the book's state file: the pagination in
    // the background reads the book as the reader now does, and its pages
    // are those shown turning forward (which the old reading's are not).
    void theExactPagesAfterAChoiceAreThePagesShown_data() {
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("typesetting");
        // A code page of the platform's converters.
        QTest::newRow("cp1254 book, Turkish") << false << "Turkish (Windows-1254)"
                                              << "classic";
        QTest::newRow("cp1254 book, Turkish, Refined") << false << "Turkish (Windows-1254)"
                                                       << "refined";
        QTest::newRow("cp1254 book, Cyrillic") << false << "Cyrillic (Windows-1251)"
                                               << "classic";
        // Another reading of the same bytes, without a converter.
        QTest::newRow("UTF-8 book, Western") << true << "Western (Windows-1252)"
                                             << "classic";
        QTest::newRow("cp1254 book, Unicode") << false << "Unicode (UTF-8)"
                                              << "classic";
    }
    void theExactPagesAfterAChoiceAreThePagesShown() {
        QFETCH(bool, utf8);
        QFETCH(QString, choice);
        QFETCH(QString, typesetting);
        QSettings().setValue(typesettingKey, typesetting);
        test::TempFolder folder;
        const std::string path =
            folder.write("words.pdb", test::BookBuilder().text(turkishWords(utf8)).build());
        Reader reader;
        reader.start(reader.copy(QString::fromStdString(path)));
        reader.activate();
        ReaderState& state = reader.state();
        QVERIFY(state.bookOpen);
        QCOMPARE(typesettingOf(state.typesetting), typesettingForName(typesetting.toStdString()));
        const std::vector<BookPosition> automatic = exactPageStarts(reader);
        QVERIFY(automatic.size() > 3);
        QCOMPARE(turnedPageStarts(reader), automatic);

        reader.command(command::startOfBook);
        choose(reader, choice);
        QCOMPARE(state.pageStart, automatic.front());
        const std::vector<BookPosition> chosen = exactPageStarts(reader);
        QVERIFY(chosen.size() > 3);
        QVERIFY(chosen != automatic);
        QCOMPARE(turnedPageStarts(reader), chosen);
        // Where the engine needs a character, its bytes are the reader's.
        const ReaderState& measuring = reader.window().pagination().result()->measuring();
        QCOMPARE(measuring.bookEncoding, state.bookEncoding);
        QCOMPARE(measuring.codePageOf, state.codePageOf);
        QVERIFY(measuring.codePage == state.codePage);
    }

    // A UTF-8 book whose title (the database name) is Turkish in
    // Windows-1254 and whose guide names a reference with an entity: the
    // Go menu and the window title read right in each encoding chosen.
    void theGuideTitlesAndTheBookTitleFollowTheChoice() {
        std::string text = "<html><head><guide><reference type=\"toc\" "
                           "title=\"Caf&eacute; cr&egrave;me\" filepos=0000000200 />"
                           "</guide></head><body>";
        for (int i = 0; i < 40; ++i) {
            text += "<p>Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                    "e.</p>";
        }
        test::TempFolder folder;
        const std::string path = folder.write(
            "cafe.pdb", test::BookBuilder().title("\xDD\xE7 Kahve").text(text + "</body>").build());
        Reader reader;
        const QString copy = reader.copy(QString::fromStdString(path));
        reader.start(copy);
        QVERIFY(reader.state().bookOpen);
        struct Expected {
            QString choice;
            QString windowTitle;
        };
        // The title is no UTF-8: it reads in the book's 8-bit encoding, or
        // in Windows-1252 while the book reads as UTF-8.
        const Expected steps[] = {
            {"Automatic", QString::fromUtf8("\xC3\x9D\xC3\xA7 Kahve - palmleaf")},
            {"Turkish (Windows-1254)", QString::fromUtf8("\xC4\xB0\xC3\xA7 Kahve - palmleaf")},
            {"Western (Windows-1252)", QString::fromUtf8("\xC3\x9D\xC3\xA7 Kahve - palmleaf")},
            {"Unicode (UTF-8)", QString::fromUtf8("\xC3\x9D\xC3\xA7 Kahve - palmleaf")},
        };
        for (const Expected& step : steps) {
            if (step.choice != "Automatic") {
                choose(reader, step.choice);
            }
            QCOMPARE(reader.window().windowTitle(), step.windowTitle);
            QCOMPARE(reader.titleLabel(), step.windowTitle.chopped(11));
            // The recent books name it so too.
            QCOMPARE(reader.desktop().recentBooks().title(copy), step.windowTitle.chopped(11));
            // The guide's title shows as the book wrote it, whichever way
            // its bytes are read (the entity gives the encoding's bytes).
            QVERIFY2(entry(openedMenu(reader, paneGo),
                           QString::fromUtf8("Caf\xC3\xA9 cr\xC3\xA8me")) != nullptr,
                     qPrintable(entries(openedMenu(reader, paneGo)).join(" | ")));
        }
    }

    // A title written in UTF-8 reads so whatever the book's encoding, in
    // the window and in the recent books' titles alike.
    void aUtf8TitleReadsAsUtf8Everywhere() {
        test::TempFolder folder;
        const std::string path = folder.write(
            "title.pdb",
            test::BookBuilder().title("Caf\xC3\xA9 cr\xC3\xA8me").text("Plain words.").build());
        Reader reader;
        const QString copy = reader.copy(QString::fromStdString(path));
        reader.start(copy);
        QVERIFY(reader.state().bookOpen);
        const QString title = QString::fromUtf8("Caf\xC3\xA9 cr\xC3\xA8me");
        for (const char* choice : {"Automatic", "Cyrillic (Windows-1251)"}) {
            choose(reader, choice);
            QCOMPARE(reader.window().windowTitle(), title + " - palmleaf");
        }
        const QVariantMap titles = QSettings().value("recent/titles").toMap();
        QCOMPARE(titles.size(), 1);
        QCOMPARE(titles.first().toString(), title);
    }
};

QTEST_MAIN(CharacterSetMenuTest)
#include "character_set_menu_test.moc"
