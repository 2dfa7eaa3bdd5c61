// Commands, menus and the four dialogs, driven as a user drives them on
// the offscreen platform: values typed into the real dialogs and their
// buttons pressed; the guards of every command; the menu-pane rules with
// and without a book and a guide; a typeface changing the page.

#include "app/commands/menu_panes.hpp"
#include "app/commands/reader_commands.hpp"
#include "app/commands/resources.hpp"
#include "app/desktop/desktop_integration.hpp"
#include "app/desktop/typesetting_menu.hpp"
#include "app/dialogs/reader_dialog.hpp"
#include "app/reader_framework.hpp"
#include "app/shell/main_window.hpp"
#include "app/window/reader_view.hpp"
#include "harness/reader_harness.hpp"
#include "layout/paging.hpp"
#include "reader_state.hpp"
#include "store/bookmarks.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <array>
#include <functional>
#include <memory>

using namespace palmleaf;
using namespace palmleaf::app;
using palmleaf::qttest::Reader;
using palmleaf::qttest::testDataPath;

namespace {

// The offset of the page start in the book's text.
int pageStartOffset(Reader& reader) {
    // A position is a record and an offset within it. As one number, positions in different
    // records can be compared and set against known places in the text.
    ReaderState& state = reader.state();
    return linearOffset(state, state.pageStart.record, state.pageStart.offset);
}

// The offset of the last find's first word in the book's text.
int foundOffset(Reader& reader) {
    // This means something only after a search that found its text; a failed one leaves foundFirst
    // as no position, which findShown checks for.
    ReaderState& state = reader.state();
    return linearOffset(state, state.foundFirst.record, state.foundFirst.offset);
}

// Whether the page shown, drawn now, begins at or before the last find and
// holds it: the find is shown, whichever page it was shown on (a line or
// two above it, or the exact page that holds it once the exact pages are
// known).
bool findShown(Reader& reader) {
    // The draw has to come first, because the page's start and end are read from the state
    // afterwards and must belong to the page now shown.
    reader.view().redrawNow();
    ReaderState& state = reader.state();
    const int found = foundOffset(reader);
    // The page end is the first position after the page, so a find that begins exactly there is
    // not shown. The check for no position keeps a failed search from passing by chance.
    return !isNoPosition(state.foundFirst) && pageStartOffset(reader) <= found &&
           found < linearOffset(state, state.pageEnd.record, state.pageEnd.offset);
}

// Runs command, and once its dialog is up, work on it; the dialog must
// have closed by the end of work (work presses cancel if it must).
void withDialog(Reader& reader, int32_t number, const std::function<void(ReaderDialog&)>& work) {
    // A dialog command returns only once its dialog has closed, so work has to run from inside the
    // dialog's own event loop. A timer started before the command does that, looking every 5 ms
    // for the dialog.
    bool ran = false;
    auto* poll = new QTimer(&reader.window());
    QObject::connect(poll, &QTimer::timeout, [&ran, &work, poll] {
        // The cast gives null while no modal widget is up or when it is of another kind, and the
        // timer then simply tries again.
        if (auto* dialog = qobject_cast<ReaderDialog*>(QApplication::activeModalWidget())) {
            // The timer is stopped before work runs, since work may handle events itself and would
            // otherwise be entered a second time.
            poll->stop();
            ran = true;
            work(*dialog);
            if (dialog->isVisible()) {
                QTest::qFail("the dialog is still open", __FILE__, __LINE__);
                // The dialog is closed even though the failure is already noted: left open, it
                // would keep the command from returning and the test would hang.
                dialog->reject();
            }
        }
    });
    poll->start(5);
    reader.command(number);
    poll->deleteLater();
    // This also fails when the command opened no dialog at all. QVERIFY2 returns from this helper
    // only, so the calling test goes on with its next line.
    QVERIFY2(ran, "the dialog was shown");
}

// Dialog widgets are found by the object name "control" and their number, and T must be the
// widget's type. A reference cannot be null, so a missing control ends the program with its number
// instead.
template <typename T> T& control(ReaderDialog& dialog, int number) {
    T* widget = dialog.findChild<T*>(QStringLiteral("control%1").arg(number));
    if (!widget) {
        qFatal("control %d missing", number);
    }
    return *widget;
}

// The old text is selected and deleted by key before the new one is typed, so the field sees the
// same events as from a user. Where that does not matter, the tests call setText.
void typeInto(QLineEdit& field, const QString& text) {
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, text);
}

void press(ReaderDialog& dialog, int button) {
    QTest::mouseClick(dialog.button(button), Qt::LeftButton);
}

} // namespace

// The tests share the helpers above but no reader: each builds its own, starts it and opens what
// it needs. Most activate the window too, as shortcuts reach an active window.
class ReaderCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Typeface, size and search choices of one test must not reach the next, and several tests
    // count on the normal size of 14 at the start.
    void init() { QSettings().clear(); }

    // One dialog is taken through its cases in turn: the page already shown, numbers out of range,
    // a real jump, and the way back to page 1 by the Return key.
    void goToPageDoesNothingForTheSamePageAndStartsPageOneAtTheText() {
        Reader reader;
        reader.start();
        reader.activate();
        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        ReaderState& state = reader.state();
        // The last page's number is worked out from the end of the last text record, and it is the
        // number the dialog must show after "of" and in its refusal.
        const int pages = estimatePageNumber(state, {state.textRecordCount - 1, state.recordLength},
                                             pageArea(state));
        // The count is taken before the first dialog and compared only after the refusals, so
        // neither the same page nor a refused number may draw.
        const int draws = reader.view().drawCount();
        withDialog(reader, command::goToPage, [&](ReaderDialog& dialog) {
            auto& field = control<QSpinBox>(dialog, controlPageNumber);
            QCOMPARE(field.suffix(), QStringLiteral(" of %1").arg(pages));
            QCOMPARE(field.value(), 1);
            press(dialog, buttonOk);
        });
        // 0 and numbers past the last page are refused with the range; the
        // dialog stays open and nothing moves.
        for (const int refused : {0, pages + 1, 1000000}) {
            withDialog(reader, command::goToPage, [&](ReaderDialog& dialog) {
                // QSpinBox pulls setValue into its own range. The box must therefore accept 0 and
                // numbers past the last page, or the refusal would never be reached.
                control<QSpinBox>(dialog, controlPageNumber).setValue(refused);
                press(dialog, buttonOk);
                QVERIFY(dialog.isVisible());
                auto* refusal = dialog.findChild<QLabel*>(QStringLiteral("pageRangeRefusal"));
                QVERIFY(refusal && refusal->isVisible());
                QCOMPARE(refusal->text(), QStringLiteral("Pages 1 to %1").arg(pages));
                // A refusal leaves the dialog open, so the test has to close it for the command to
                // return.
                dialog.reject();
            });
            QCOMPARE(state.pageNumber, 1);
            QCOMPARE(state.pageStart, state.lowerBound);
        }
        QCOMPARE(reader.view().drawCount(), draws);
        withDialog(reader, command::goToPage, [&](ReaderDialog& dialog) {
            control<QSpinBox>(dialog, controlPageNumber).setValue(3);
            press(dialog, buttonOk);
        });
        QCOMPARE(state.pageNumber, 3);
        QVERIFY(pageStartOffset(reader) > 0);
        // The jump keeps the place it left, which is where Back would go.
        QCOMPARE(state.backPosition, state.lowerBound);
        withDialog(reader, command::goToPage, [&](ReaderDialog& dialog) {
            control<QSpinBox>(dialog, controlPageNumber).setValue(1);
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        QCOMPARE(state.pageNumber, 1);
        // Page 1 must begin exactly at the lower bound of the text and not at an offset estimated
        // from the page number.
        QCOMPARE(state.pageStart, state.lowerBound);
    }

    // Three dialogs in a row show how one search goes on from the last find, starts over when its
    // offer is taken, and hands its text and options to the next dialog.
    void searchFindsEachOccurrenceOnceAndKeepsItsSettings() {
        Reader reader;
        reader.start();
        reader.activate();
        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        ReaderState& state = reader.state();
        int found = -1;
        withDialog(reader, command::search, [&](ReaderDialog& dialog) {
            QCOMPARE(control<QLineEdit>(dialog, controlSearchText).maxLength(), 149);
            press(dialog, buttonOk); // empty: stays open, nothing happens
            QVERIFY(dialog.isVisible());
            QCOMPARE(pageStartOffset(reader), 0);
            typeInto(control<QLineEdit>(dialog, controlSearchText), QStringLiteral("preservation"));
            press(dialog, buttonOk);
            QVERIFY(dialog.isVisible());
            QCOMPARE(foundOffset(reader), 19114);
            QVERIFY(findShown(reader));
            // The page start is kept because the second search fails, and a failed search must
            // leave the page where it is.
            found = pageStartOffset(reader);
            press(dialog, buttonOk); // once more: it occurs once
            QCOMPARE(
                reader.message(),
                QStringLiteral("Not found after this page: search again to go on from the start"));
            QCOMPARE(pageStartOffset(reader), found);
            QVERIFY(isNoPosition(state.foundFirst)); // nothing found: no find to go on from
            // The old message is hidden first, so the empty message after the next press shows
            // that the search succeeded without a new note.
            reader.hideMessage();
            press(dialog, buttonOk); // the offer taken: from the start, the same word
            QCOMPARE(foundOffset(reader), 19114);
            QVERIFY(findShown(reader));
            QCOMPARE(reader.message(), QString());
            press(dialog, buttonCancel);
        });
        QCOMPARE(QString::fromLatin1(state.searchText.c_str()), QStringLiteral("preservation"));

        reader.hideMessage();
        reader.command(command::startOfBook);
        withDialog(reader, command::search, [&](ReaderDialog& dialog) {
            QCOMPARE(control<QLineEdit>(dialog, controlSearchText).text(),
                     QStringLiteral("preservation"));
            typeInto(control<QLineEdit>(dialog, controlSearchText), QStringLiteral("copy"));
            press(dialog, buttonOk); // part of a word, any case: "Copyright"
            QCOMPARE(foundOffset(reader), 96);
            QVERIFY(findShown(reader));
            // Ticking the option does not start the search over. It goes on from the find at 96 to
            // the first "copy" that stands alone: "Everyone" begins at 166, and "Everyone is
            // permitted to " is 25 characters long, which gives 191.
            control<QCheckBox>(dialog, controlWholeWord).setChecked(true);
            press(dialog, buttonOk); // on from that find, though it is on the page
            QCOMPARE(foundOffset(reader), 191);
            QVERIFY(findShown(reader));
            press(dialog, buttonCancel);
        });
        QVERIFY(state.searchWholeWord);

        reader.command(command::startOfBook);
        withDialog(reader, command::search, [&](ReaderDialog& dialog) {
            // The option ticked in the dialog before must still be ticked in this new one.
            QVERIFY(control<QCheckBox>(dialog, controlWholeWord).isChecked());
            typeInto(control<QLineEdit>(dialog, controlSearchText), QStringLiteral("everyone"));
            press(dialog, buttonOk); // any case: "Everyone" near the start
            QCOMPARE(foundOffset(reader), 166);
            QVERIFY(findShown(reader));
            // The reader goes back to the start while the dialog stays open, so the case-sensitive
            // search passes the capital "Everyone" at 166 again and must skip it.
            reader.command(command::startOfBook);
            control<QCheckBox>(dialog, controlMatchCase).setChecked(true);
            press(dialog, buttonOk); // only the small-letter one, near the end
            // The find lies in the record with index 7, at offset 4022, which makes 28672 + 4022 =
            // 32694 in the whole text.
            QCOMPARE(foundOffset(reader), 7 * 4096 + 4022);
            QVERIFY(findShown(reader));
            control<QLineEdit>(dialog, controlSearchText)
                .setText(QStringLiteral("caf\u00e9\u4e2d"));
            // The accented letter exists in the book's encoding but the ideograph does not, so the
            // whole text cannot match and the page must stay.
            const int here = pageStartOffset(reader);
            press(dialog, buttonOk); // a character the book cannot hold matches nothing
            QCOMPARE(pageStartOffset(reader), here);
            press(dialog, buttonCancel);
        });
        QVERIFY(state.searchMatchCase);
    }

    // The offer to start over belongs to one reading of a book. The test gets the offer, opens the
    // same book again and checks that F3 does not act on the old offer.
    void theOfferToGoOnFromTheStartIsForTheBookSearchedThen() {
        Reader reader;
        reader.start();
        reader.activate();
        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        withDialog(reader, command::search, [&](ReaderDialog& dialog) {
            typeInto(control<QLineEdit>(dialog, controlSearchText), QStringLiteral("preservation"));
            press(dialog, buttonOk);
            QCOMPARE(foundOffset(reader), 19114);
            press(dialog, buttonOk); // it occurs once: the offer is made
            QVERIFY(reader.message().startsWith(QStringLiteral("Not found after this page")));
            press(dialog, buttonCancel);
        });
        reader.hideMessage();
        reader.key(Qt::Key_PageDown); // past the find, which the next F3 must not see
        const int past = pageStartOffset(reader);
        // The page must begin after the one occurrence, so that a search onward from it has
        // nothing to find.
        QVERIFY(past > 19114);
        // The book opened again (as from Recent books) is another reading:
        // F3 searches on from its page and makes the offer anew.
        reader.window().openFile(reader.bookPath());
        QCOMPARE(pageStartOffset(reader), past);
        // If the offer had outlived the reopening, this would start over and show the find at
        // 19114. The page stays where it is and the offer is made again.
        reader.command(command::searchNext);
        QCOMPARE(pageStartOffset(reader), past);
        QCOMPARE(reader.message(),
                 QStringLiteral("Not found after this page: search again to go on from the start"));
    }

    // Four finds are gathered going forward and then visited in reverse, so both directions must
    // agree on the same offsets.
    void f3AndShiftF3SearchOnAndBackAndPhrasesCrossLineEnds() {
        Reader reader;
        reader.start();
        reader.activate();
        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        ReaderState& state = reader.state();
        // F3 with nothing searched yet opens the search dialog.
        withDialog(reader, command::searchNext, [&](ReaderDialog& dialog) {
            // A phrase: found across the line end of "free\nsoftware".
            typeInto(control<QLineEdit>(dialog, controlSearchText),
                     QStringLiteral("free software"));
            press(dialog, buttonOk);
            press(dialog, buttonCancel);
        });
        reader.activate(); // the window again, now the dialog is gone
        const int first = foundOffset(reader);
        QVERIFY(first > 0);
        QVERIFY(findShown(reader));
        // The list begins with the dialog's find and gains one for each F3, which makes four
        // entries, 0 to 3.
        std::vector<int> found{first};
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(&reader.window(), Qt::Key_F3);
            // A strictly larger offset shows that each press moves on and does not return the same
            // find, even when several are on one page.
            QVERIFY(foundOffset(reader) > found.back());
            QVERIFY(findShown(reader));
            found.push_back(foundOffset(reader));
        }
        // Shift+F3 goes back through the same finds.
        for (int i = 2; i >= 0; --i) {
            // The find in force is found[3], so the first press back must give found[2] and the
            // third found[0].
            QTest::keyClick(&reader.window(), Qt::Key_F3, Qt::ShiftModifier);
            QCOMPARE(foundOffset(reader), found[static_cast<std::size_t>(i)]);
            QVERIFY(findShown(reader));
        }
        QVERIFY(QString::fromLatin1(state.searchText.c_str()) == QStringLiteral("free software"));
    }

    // The field takes 149 characters, the engine's search text 149 bytes:
    // a text longer in the book's encoding keeps only the characters that
    // fit whole, never the first bytes of a UTF-8 character.
    void aLongSearchTextIsCutBetweenCharacters_data() {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("kept");
        const QByteArray e = QByteArray("\xC3\xA9");
        // 149 letters of two bytes need 298 bytes. 74 of them fill 148, and the byte left over
        // cannot hold another.
        QTest::newRow("UTF-8, two-byte letters")
            << "charset/apropos_es_utf8.pdb" << QString(149, QChar(0xE9)) << e.repeated(74);
        // The one-byte letter in front shifts the others: 1 + 74 * 2 = 149, so here the limit is
        // used to the last byte.
        QTest::newRow("UTF-8, the last letter fits")
            << "charset/apropos_es_utf8.pdb" << QString(QChar('a')) + QString(148, QChar(0xE9))
            << QByteArray("a") + e.repeated(74);
        // 60 signs of three bytes need 180 bytes. 49 of them take 147, and two bytes stay unused,
        // as a part of the fiftieth must not be kept.
        QTest::newRow("UTF-8, three-byte letters")
            << "charset/apropos_es_utf8.pdb" << QString(60, QChar(0x20AC))
            << QByteArray("\xE2\x82\xAC").repeated(49);
        // In this encoding the accented letter is one byte, so all 149 characters fit and nothing
        // is cut.
        QTest::newRow("Windows-1252, a byte each")
            << "charset/apropos_es_cp1252.pdb" << QString(149, QChar(0xE9))
            << QByteArray(149, '\xE9');
    }
    void aLongSearchTextIsCutBetweenCharacters() {
        QFETCH(QString, book);
        QFETCH(QString, typed);
        QFETCH(QByteArray, kept);
        Reader reader;
        reader.start();
        reader.activate();
        reader.open(testDataPath(qPrintable(book)));
        ReaderState& state = reader.state();
        withDialog(reader, command::search, [&](ReaderDialog& dialog) {
            // setText puts the text in as a whole, without a key press for each of up to 149
            // letters.
            control<QLineEdit>(dialog, controlSearchText).setText(typed);
            press(dialog, buttonOk);
            press(dialog, buttonCancel);
        });
        // The stored text is compared as bytes in the book's encoding, where a half character at
        // the end would show.
        QCOMPARE(QByteArray(state.searchText.c_str()), kept);
    }

    // What was typed is searched for again as characters: after a
    // character-set choice or in another book, F3 looks for the same
    // letters in the encoding the book reads in now ("Not found" at once
    // when it cannot hold one), and the Search dialog shows them as typed.
    // Each scenario types its text into the dialog of its first book; the
    // steps after it open a book or choose a character set, then search
    // with F3 from the start of the book.
    void searchFoldsCaseInEveryScriptAndDiacriticsWhenAsked() {
        // The German book tests letters outside ASCII in the other case, then the same word
        // without its umlaut, first with diacritics told apart and then ignored. The Japanese book
        // tests a script written without spaces.
        Reader reader;
        reader.start();
        reader.activate();
        reader.open(testDataPath("charset/whatis_de_utf8.pdb"));
        ReaderState& state = reader.state();
        withDialog(reader, command::search, [&](ReaderDialog& dialog) {
            QVERIFY(!control<QCheckBox>(dialog, controlIgnoreDiacritics).isChecked());
            control<QLineEdit>(dialog, controlSearchText).setText(QStringLiteral("übersicht"));
            press(dialog, buttonOk); // the heading "ÜBERSICHT"
            QCOMPARE(foundOffset(reader), 156);
            QVERIFY(findShown(reader));
            // Going back to the start makes the next text search the whole book, so that its
            // failure cannot come from having begun after the heading.
            reader.command(command::startOfBook);
            reader.hideMessage();
            typeInto(control<QLineEdit>(dialog, controlSearchText), QStringLiteral("ubersicht"));
            press(dialog, buttonOk); // "U" is not "Ü"...
            QVERIFY(reader.message().startsWith(QStringLiteral("Not found after this page")));
            reader.hideMessage();
            control<QCheckBox>(dialog, controlIgnoreDiacritics).setChecked(true);
            press(dialog, buttonOk); // ...unless diacritics are ignored
            QCOMPARE(foundOffset(reader), 156);
            QVERIFY(findShown(reader));
            press(dialog, buttonCancel);
        });
        QVERIFY(state.searchIgnoreDiacritics);
        withDialog(reader, command::search, [&](ReaderDialog& dialog) {
            QVERIFY(control<QCheckBox>(dialog, controlIgnoreDiacritics).isChecked());
            control<QCheckBox>(dialog, controlIgnoreDiacritics).setChecked(false);
            press(dialog, buttonCancel); // cancel keeps the setting in force
        });
        // The box was cleared and the dialog cancelled, so the setting must still be on: options
        // are taken over by a search and not by the tick itself.
        QVERIFY(state.searchIgnoreDiacritics);

        // Ideographs match without word boundaries; F3 finds the next.
        reader.open(testDataPath("charset/whatis_ja_utf8.pdb"));
        withDialog(reader, command::search, [&](ReaderDialog& dialog) {
            control<QLineEdit>(dialog, controlSearchText).setText(QStringLiteral("正規表現"));
            press(dialog, buttonOk);
            QCOMPARE(foundOffset(reader), 600);
            press(dialog, buttonCancel);
        });
        // The search is repeated outside the dialog, so F3's command must take its text and place
        // from the search made there.
        reader.command(command::searchNext);
        QCOMPARE(foundOffset(reader), 1939);
        QVERIFY(findShown(reader));
    }

    void theSearchTextFollowsTheBooksEncoding() {
        // NotFound means that the encoding can hold the text but the book does not contain it,
        // which brings the offer to start over. CannotHold means that a character has no form in
        // the encoding; the message is then a plain "Not found" with no offer.
        enum class Outcome { Found, NotFound, CannotHold };
        struct Step {
            const char* open; // a book of tests/data/charset to open, or null
            int charsetCode;  // the Character set entry to choose, or -1
            Outcome outcome;
            int at = 0; // Found: where the first match begins in the text
        };
        struct Scenario {
            QString typed;
            std::vector<Step> steps;
        };
        // These are places in the character-set choice; they are added to firstCharacterSet to get
        // the command and come back as the state's charsetCode.
        constexpr int automatic = 0;
        constexpr int unicode = 1;
        constexpr int western = 2;
        constexpr int turkish = 6;
        // Western reads the UTF-8 book byte by byte: "ó" is sought as one byte where the book has
        // two, so nothing matches. The Turkish word has a dotless i, which Western cannot hold at
        // all. The Turkish set can hold it, but again not as the UTF-8 book's two bytes. Each time
        // the text must work again once a fitting encoding returns.
        const Scenario scenarios[] = {
            // The heading "DESCRIPCIÓN" first: "Ó" folds to "ó".
            {QString::fromUtf8("descripci\xC3\xB3n"),
             {{"apropos_es_cp1252", -1, Outcome::Found, 295},
              {"apropos_es_utf8", -1, Outcome::Found, 296},
              {nullptr, western, Outcome::NotFound},
              {nullptr, automatic, Outcome::Found, 296},
              {"apropos_es_cp1252", -1, Outcome::Found, 295}}},
            {QString::fromUtf8("a\xC3\xA7\xC4\xB1klama"),
             {{"apropos_tr_utf8", -1, Outcome::Found, 136},
              {nullptr, western, Outcome::CannotHold},
              {nullptr, turkish, Outcome::NotFound},
              {nullptr, unicode, Outcome::Found, 136},
              // Refined, the default, detects the book's code page.
              {"apropos_tr_cp1254", -1, Outcome::Found, 128},
              {nullptr, western, Outcome::CannotHold},
              {nullptr, turkish, Outcome::Found, 128},
              {"apropos_es_cp1252", -1, Outcome::CannotHold}}},
        };
        for (const Scenario& scenario : scenarios) {
            Reader reader;
            reader.start();
            reader.activate();
            for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
                const Step& step = scenario.steps[i];
                const QString where = QStringLiteral("%1, step %2").arg(scenario.typed).arg(i);
                // A null name keeps the book that is open, so the step changes only how its bytes
                // are read.
                if (step.open) {
                    const QString book = QStringLiteral("charset/%1").arg(step.open);
                    reader.open(testDataPath(qPrintable(book + ".pdb")));
                }
                // The state is checked as well, since a choice that was not taken could otherwise
                // look like a failed search.
                if (step.charsetCode >= 0) {
                    reader.command(command::firstCharacterSet + step.charsetCode);
                    QCOMPARE(reader.state().charsetCode, int16_t(step.charsetCode));
                }
                // Each step begins at the start, so a find must be the first in the text, and a
                // failed search must leave the page at offset 0.
                reader.command(command::startOfBook);
                reader.hideMessage();
                // The checks are shared by the dialog's first search and the later F3 ones. A
                // failed check returns from the lambda only, which is why the loop asks afterwards
                // whether the test has failed.
                auto outcomeShown = [&] {
                    const int start = pageStartOffset(reader);
                    switch (step.outcome) {
                    case Outcome::Found:
                        QVERIFY2(reader.message().isEmpty(), qPrintable(where));
                        // The word found there, on the page shown.
                        QVERIFY2(foundOffset(reader) == step.at && findShown(reader),
                                 qPrintable(where + ": " + QString::number(foundOffset(reader)) +
                                            " on the page from " + QString::number(start)));
                        break;
                    case Outcome::NotFound:
                        QVERIFY2(reader.message().startsWith("Not found after this page"),
                                 qPrintable(where + ": " + reader.message()));
                        QCOMPARE(start, 0);
                        break;
                    case Outcome::CannotHold:
                        // The whole message is compared here, unlike in the case above, because
                        // the missing offer is what tells the two apart.
                        QCOMPARE(reader.message(), QStringLiteral("Not found"));
                        QCOMPARE(start, 0);
                        break;
                    }
                };
                // The text is typed once, in the first step. Later steps use F3, so what they look
                // for must come from the characters kept from that search.
                if (i == 0) {
                    withDialog(reader, command::search, [&](ReaderDialog& dialog) {
                        control<QLineEdit>(dialog, controlSearchText).setText(scenario.typed);
                        press(dialog, buttonOk);
                        outcomeShown();
                        press(dialog, buttonCancel);
                    });
                } else {
                    reader.command(command::searchNext);
                    outcomeShown();
                }
                // Going on after a failure would run the remaining steps from a wrong state and
                // bury the first message.
                if (QTest::currentTestFailed()) {
                    return;
                }
                withDialog(reader, command::search, [&](ReaderDialog& dialog) {
                    // The field must show the letters as typed after each step, even where the
                    // current encoding cannot hold them.
                    QCOMPARE(control<QLineEdit>(dialog, controlSearchText).text(), scenario.typed);
                    press(dialog, buttonCancel);
                });
            }
        }
    }

    // One list is followed through its life: two bookmarks added at different places and text
    // sizes, a jump to the first, then both deleted in one dialog.
    void bookmarksAreAddedListedJumpedToAndDeletedDownToAnEmptyList() {
        Reader reader;
        reader.start();
        reader.activate();
        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        ReaderState& state = reader.state();
        withDialog(reader, command::addBookmark, [&](ReaderDialog& dialog) {
            auto& name = control<QLineEdit>(dialog, controlBookmarkName);
            // The proposed name is taken from the text where the page begins, here 19 characters
            // with the space at the end.
            QCOMPARE(name.text(), QStringLiteral("GNU GENERAL PUBLIC "));
            QCOMPARE(name.maxLength(), 48);
            name.clear();
            press(dialog, buttonOk);
            QVERIFY(dialog.isVisible()); // an empty name keeps it open
            typeInto(name, QStringLiteral("Start"));
            press(dialog, buttonOk);
        });
        QCOMPARE(state.bookmarks.count(), 1);
        // The stored name has three dots after what was typed, so the later lists show "Start..."
        // too.
        QCOMPARE(QString::fromLatin1(state.bookmarks[0].name.c_str()), QStringLiteral("Start..."));
        QTRY_COMPARE(state.bookmarkOnPage, 0); // drawn later, with the corner mark
        const BookPosition first = state.pageStart;
        // The size changes between the two bookmarks. The first must still lead to the same
        // position, while its page number is worked out anew.
        reader.command(command::largerText);
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(&reader.window(), Qt::Key_PageDown);
        }
        const BookPosition second = state.pageStart;
        withDialog(reader, command::addBookmark, [&](ReaderDialog& dialog) {
            typeInto(control<QLineEdit>(dialog, controlBookmarkName), QStringLiteral("Later"));
            press(dialog, buttonOk);
        });
        withDialog(reader, command::bookmarkList, [&](ReaderDialog& dialog) {
            auto& list = control<QListWidget>(dialog, controlBookmarkList);
            QCOMPARE(list.count(), 2);
            // Each name with the number of the page it marks.
            QCOMPARE(
                list.item(1)->text(),
                QStringLiteral("Later...   page %1")
                    .arg(estimatePageNumber(state, state.bookmarks[1].position, pageArea(state))));
            QVERIFY(list.item(0)->text().startsWith(QStringLiteral("Start...   page ")));
            list.setCurrentRow(0);
            press(dialog, buttonOk);
        });
        QCOMPARE(state.pageStart, first);
        // Going to a bookmark counts as a jump, so the page left behind becomes the place for
        // Back.
        QCOMPARE(state.backPosition, second);
        withDialog(reader, command::bookmarkList, [&](ReaderDialog& dialog) {
            auto& list = control<QListWidget>(dialog, controlBookmarkList);
            list.setCurrentRow(0);
            // Deleting leaves the dialog open and takes the row out of the list at once, so the
            // second bookmark moves up to row 0 and is deleted from there.
            press(dialog, buttonDeleteBookmark);
            QVERIFY(dialog.isVisible());
            QCOMPARE(list.count(), 1);
            QVERIFY(list.item(0)->text().startsWith(QStringLiteral("Later...   page ")));
            list.setCurrentRow(0);
            press(dialog, buttonDeleteBookmark);
            QCOMPARE(list.count(), 0);
            // Nothing left: Go to and Delete are dimmed, and the list says
            // how to add a bookmark.
            QVERIFY(!dialog.button(buttonOk)->isEnabled());
            QVERIFY(!dialog.button(buttonDeleteBookmark)->isEnabled());
            QVERIFY(control<QLabel>(dialog, controlNoBookmarks).isVisible());
            press(dialog, buttonCancel);
        });
        QCOMPARE(state.bookmarks.count(), 0);
        // Deleting the bookmarks changes the list only; the page shown stays as it was.
        QCOMPARE(state.pageStart, first);
        QTRY_COMPARE(state.bookmarkOnPage, -1);
    }

    // The list's buttons act on a chosen bookmark only, and are dimmed
    // while there is none; the empty list says how to add one.
    void theBookmarkListDimsItsButtonsWithoutAChoice() {
        Reader reader;
        reader.start();
        reader.activate();
        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        withDialog(reader, command::bookmarkList, [&](ReaderDialog& dialog) {
            QCOMPARE(control<QListWidget>(dialog, controlBookmarkList).count(), 0);
            auto& hint = control<QLabel>(dialog, controlNoBookmarks);
            QVERIFY(hint.isVisible());
            QVERIFY(hint.text().contains(QStringLiteral("Add bookmark (Ctrl+D)")));
            QVERIFY(!dialog.button(buttonOk)->isEnabled());
            QVERIFY(!dialog.button(buttonDeleteBookmark)->isEnabled());
            press(dialog, buttonCancel);
        });
        // The bookmark goes straight into the state, since adding one by dialog is not what is
        // tested here.
        addBookmark(reader.state(), "Start");
        withDialog(reader, command::bookmarkList, [&](ReaderDialog& dialog) {
            auto& list = control<QListWidget>(dialog, controlBookmarkList);
            QVERIFY(!control<QLabel>(dialog, controlNoBookmarks).isVisible());
            // The buttons are live as soon as the dialog opens, before a row is picked: a list
            // that is not empty opens with a choice made.
            QVERIFY(dialog.button(buttonOk)->isEnabled());
            QVERIFY(dialog.button(buttonDeleteBookmark)->isEnabled());
            // With the choice taken away the list still has its row, so what dims the buttons is
            // the missing choice and not the count.
            list.clearSelection();
            QVERIFY(!dialog.button(buttonOk)->isEnabled());
            QVERIFY(!dialog.button(buttonDeleteBookmark)->isEnabled());
            list.setCurrentRow(0);
            QVERIFY(dialog.button(buttonDeleteBookmark)->isEnabled());
            press(dialog, buttonCancel);
        });
    }

    // Book details for a PalmDOC book (stored and compressed) and a MOBI
    // one: what the header says, in words; a MOBI book's metadata first.
    void bookDetailsDescribeEveryKindOfBook_data() {
        // The texts stand in the order of the dialog's labels, numbered from
        // controlFirstBookDetail. The PalmDOC rows fill five; the MOBI row has four more between
        // title and size, two of them empty.
        QTest::addColumn<QString>("book");
        QTest::addColumn<QStringList>("details");
        QTest::newRow("PalmDOC") << "plain/gpl3_t2p.pdb"
                                 << QStringList{"GNU General Public License 3",
                                                "18,102 bytes (18 KB)",
                                                "10, 9 of them text (up to 4096 bytes each)",
                                                "Windows-1252 (default)", "PalmDOC"};
        // This is the same book without compression, so size and compression differ while title,
        // record counts and encoding stay the same.
        QTest::newRow("stored") << "plain/gpl3_t2p_stored.pdb"
                                << QStringList{"GNU General Public License 3",
                                               "35,323 bytes (35 KB)",
                                               "10, 9 of them text (up to 4096 bytes each)",
                                               "Windows-1252 (default)", "none"};
        // Sizes are shortened by thousands: 56,102 bytes show as 56 KB, where dividing by 1024
        // would give 55.
        QTest::newRow("MOBI") << "mobi/zlib_how_hybrid.mobi"
                              << QStringList{"How zlib is used",
                                             "Mark Adler",
                                             "",
                                             "en",
                                             "",
                                             "56,102 bytes (56 KB)",
                                             "42, 11 of them text (up to 4096 bytes each)",
                                             "UTF-8 (declared)",
                                             "PalmDOC"};
    }
    void bookDetailsDescribeEveryKindOfBook() {
        QFETCH(QString, book);
        QFETCH(QStringList, details);
        Reader reader;
        reader.start();
        reader.activate();
        reader.open(testDataPath(qPrintable(book)));
        QVERIFY(reader.state().bookOpen);
        const MenuItem* item =
            findMenuItem(menuItemsOf(reader.state(), paneFile, ShellFacts{}), command::metadata);
        QVERIFY(item && !(item->flags & menuDimmed));
        withDialog(reader, command::metadata, [&](ReaderDialog& dialog) {
            QStringList shown;
            // The labels are read by number, so a detail that is missing or moved shows up as a
            // difference in the list.
            for (int i = 0; i < details.size(); ++i) {
                shown << control<QLabel>(dialog, controlFirstBookDetail + i).text();
            }
            QCOMPARE(shown, details);
            // The label after the last expected one must not exist, or a detail the table does not
            // list would go unnoticed.
            QVERIFY(!dialog.findChild<QLabel*>(
                QStringLiteral("control%1").arg(controlFirstBookDetail + details.size())));
            // None of these books names a details page of its own.
            QVERIFY(!dialog.button(buttonDetailsPage));
            press(dialog, buttonOk);
        });
    }

    // The title as the title label reads it (here UTF-8), not byte by byte.
    void bookDetailsReadTheTitleInItsEncoding() {
        // The book is built in a temporary folder, because its title has to hold bytes that read
        // differently in different encodings.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cafe.pdb"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each accented letter is two bytes in UTF-8, C3 A9 and C3 A8. Read a byte at a time, the
        // title would show two signs for each.
        const std::vector<uint8_t> bytes =
            test::BookBuilder().title("Caf\xC3\xA9 cr\xC3\xA8me").text("Words.").build();
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        // The file is closed before the reader starts, so the buffered bytes are on disk when the
        // book is opened.
        file.close();
        Reader reader;
        reader.start(path);
        reader.activate();
        withDialog(reader, command::metadata, [&](ReaderDialog& dialog) {
            QCOMPARE(control<QLabel>(dialog, controlFirstBookDetail).text(),
                     QStringLiteral("Caf\u00e9 cr\u00e8me"));
            // The dialog and the title label are compared with each other as well, so the two
            // cannot read the title in different ways.
            QCOMPARE(control<QLabel>(dialog, controlFirstBookDetail).text(), reader.titleLabel());
            press(dialog, buttonOk);
        });
    }

    // Help > Recent messages lists the session's notes, oldest first, the
    // lasting ones marked; Copy puts them on the clipboard.
    void recentMessagesListTheSessionsNotes() {
        QTemporaryDir folder;
        Reader reader(folder);
        reader.start();
        reader.activate();
        withDialog(reader, command::recentMessages, [&](ReaderDialog& dialog) {
            auto& list = control<QListWidget>(dialog, controlMessageList);
            // The empty list has one row, a line of text and not a message. That is why Copy is
            // dimmed although the count is 1.
            QCOMPARE(list.count(), 1);
            QCOMPARE(list.item(0)->text(), QStringLiteral("No messages yet"));
            QVERIFY(!dialog.button(buttonCopyMessages)->isEnabled());
            press(dialog, buttonCancel);
        });
        // Opening a file that does not exist gives the lasting kind of note, and a search without
        // a book gives the passing kind. No dialog comes up for the search; it would hold the test
        // here.
        reader.window().openFile(folder.filePath(QStringLiteral("gone.pdb")));
        reader.command(command::search);
        // Hiding the note on the page must not take it out of the session's list.
        reader.hideMessage();
        QCOMPARE(reader.message(), QString());
        withDialog(reader, command::recentMessages, [&](ReaderDialog& dialog) {
            auto& list = control<QListWidget>(dialog, controlMessageList);
            QCOMPARE(list.count(), 2);
            // Only the end of the row is compared, with the two spaces that part the message from
            // what stands before it.
            QVERIFY(list.item(0)->text().endsWith(
                QStringLiteral("  Cannot open the book gone.pdb: the file does not exist")));
            // The icon is the mark of a lasting message; the second row must have none.
            QVERIFY(!list.item(0)->icon().isNull());
            QVERIFY(list.item(1)->text().endsWith(QStringLiteral("  No book is open")));
            QVERIFY(list.item(1)->icon().isNull());
            // The clipboard is emptied first, so text from an earlier copy cannot pass for this
            // one.
            QApplication::clipboard()->clear();
            press(dialog, buttonCopyMessages);
            QVERIFY(dialog.isVisible());
            // The copy holds the rows as shown, each closed by a line break, the last one too.
            QCOMPARE(QApplication::clipboard()->text(),
                     list.item(0)->text() + "\n" + list.item(1)->text() + "\n");
            press(dialog, buttonCancel);
        });
    }

    void aFullBookmarkListSaysSoInsteadOfTakingAName() {
        Reader reader;
        reader.start();
        reader.activate();
        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        ReaderState& state = reader.state();
        // The list is filled through the state, one bookmark after another on the same page, until
        // it holds maxBookmarks.
        for (int i = 0; i < maxBookmarks; ++i) {
            addBookmark(state, "mark " + std::to_string(i));
        }
        QCOMPARE(state.bookmarks.count(), maxBookmarks);
        reader.command(command::addBookmark); // no dialog opens: it would block here
        QVERIFY(reader.message().contains(QStringLiteral("full")));
        QCOMPARE(state.bookmarks.count(), maxBookmarks);
        // One place is freed, and that must be enough for the command to open its dialog again.
        deleteBookmark(state, 0);
        withDialog(reader, command::addBookmark, [&](ReaderDialog& dialog) {
            typeInto(control<QLineEdit>(dialog, controlBookmarkName), QStringLiteral("Fiftieth"));
            press(dialog, buttonOk);
        });
        QCOMPARE(state.bookmarks.count(), maxBookmarks);
        // All the bookmarks lie on the same page, so the new one must come after those already
        // there and take the last place.
        QCOMPARE(QString::fromLatin1(state.bookmarks[maxBookmarks - 1].name.c_str()),
                 QStringLiteral("Fiftieth..."));
    }

    // Even sizes move by two and stop at 10 and 22. An odd size goes to its even neighbour: 13
    // gives 14 and 12. Outside the range both directions lead to the nearest end: 9 gives 10
    // twice, 23 gives 22 twice.
    void theTextSizesStepFromTheNormalSizeWithinTheShownOnes() {
        // size, larger, smaller; odd sizes come from state files written elsewhere.
        const int32_t cases[][3] = {{14, 16, 12}, {10, 12, 10}, {12, 14, 10}, {22, 22, 20},
                                    {20, 22, 18}, {11, 12, 10}, {13, 14, 12}, {15, 16, 14},
                                    {21, 22, 20}, {9, 10, 10},  {23, 22, 22}};
        for (const auto& [size, larger, smaller] : cases) {
            QCOMPARE(largerTextSize(size), larger);
            QCOMPARE(smallerTextSize(size), smaller);
        }
    }

    // Commands that would change nothing must not draw either. The draw count is therefore taken
    // around each step, for sizes, columns, history, unknown numbers and the toolbar in turn.
    void everyCommandKeepsItsGuard() {
        Reader reader;
        reader.start();
        reader.activate();
        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        ReaderState& state = reader.state();
        struct Step {
            int32_t command;
            int fontSize;
            bool redraws;
        };
        // A fresh book opens at the normal size, 14: normal size does
        // nothing; smaller down to 10 and no further; larger up to 22 and no
        // further; normal size 14 again.
        QCOMPARE(state.fontSize, 14);
        const Step steps[] = {
            {command::resetTextSize, 14, false}, {command::smallerText, 12, true},
            {command::smallerText, 10, true},    {command::smallerText, 10, false},
            {command::largerText, 12, true},     {command::largerText, 14, true},
            {command::largerText, 16, true},     {command::largerText, 18, true},
            {command::largerText, 20, true},     {command::largerText, 22, true},
            {command::largerText, 22, false},    {command::resetTextSize, 14, true}};
        for (const Step& step : steps) {
            // The steps build on each other, each beginning at the size the one before left, so
            // their order in the table matters.
            const int draws = reader.view().drawCount();
            reader.command(step.command);
            QCOMPARE(state.fontSize, step.fontSize);
            QCOMPARE(reader.view().drawCount() > draws, step.redraws);
        }
        // The order ends with one column, so the checks after it run on the page layout they began
        // with.
        const struct {
            int32_t command;
            int32_t count;
        } columnSteps[] = {
            {command::twoColumns, 2}, {command::threeColumns, 3}, {command::oneColumn, 1}};
        for (const auto& step : columnSteps) {
            reader.command(step.command);
            QCOMPARE(state.columnCount, step.count);
            // The count is taken after the first choice; the same choice again must then leave it
            // unchanged.
            const int draws = reader.view().drawCount();
            reader.command(step.command);
            QCOMPARE(reader.view().drawCount(), draws);
        }
        // Back and Forward do nothing before a jump; after one Back returns
        // and Forward undoes it.
        const BookPosition start = state.pageStart;
        reader.command(command::back);
        reader.command(command::forward);
        QCOMPARE(state.pageStart, start);
        // The page is turned first, so that the jump to the start leaves from a different page and
        // Back has somewhere to return to.
        QTest::keyClick(&reader.window(), Qt::Key_PageDown);
        const BookPosition pressedOn = state.pageStart;
        reader.command(command::startOfBook);
        QCOMPARE(state.pageStart, start);
        reader.command(command::back);
        QCOMPARE(state.pageStart, pressedOn);
        reader.command(command::back); // nothing behind
        QCOMPARE(state.pageStart, pressedOn);
        // Forward and Back are pressed here as keys, after the same moves were made by command, so
        // both ways must use one history.
        QTest::keyClick(&reader.window(), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(state.pageStart, start);
        QTest::keyClick(&reader.window(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(state.pageStart, pressedOn);
        // Commands that need a position do nothing without one.
        for (int32_t number : {command::tableOfContents, command::firstGuideReference,
                               command::firstTypeface + 255, 9999}) {
            // The book has no guide, so the contents command and the first guide reference have
            // nowhere to go. The two other numbers must come to nothing as well.
            const int draws = reader.view().drawCount();
            reader.command(number);
            QCOMPARE(state.pageStart, pressedOn);
            QCOMPARE(reader.view().drawCount(), draws);
        }
        // The toolbar toggle gives the view the whole width.
        const int narrow = reader.view().width();
        reader.command(command::toggleToolbar);
        QVERIFY(reader.window().toolbar()->isHidden());
        // Hiding the toolbar has to widen the view, and the state's page width must follow it, as
        // the text is laid out to that width. Showing it again must give back the exact old width.
        QVERIFY(reader.view().width() > narrow);
        QCOMPARE(state.pageWidth, reader.view().width());
        reader.command(command::toggleToolbar);
        QCOMPARE(reader.view().width(), narrow);
        QCOMPARE(state.pageWidth, narrow);
    }

    // The test keeps a small history and compares, at each move, the page number, the page label
    // and whether both directions are offered.
    void backAndForwardWalkTheJumpsAndAreDimmedWithNowhereToGo() {
        Reader reader;
        reader.start();
        reader.activate();
        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        ReaderState& state = reader.state();
        ReaderMenus& menus = reader.window().menus();
        const ShellFacts facts{true, {}, {}};
        // Back and Forward as the Go menu offers them, then as their actions
        // (the toolbar's, the keys', the context menu's) do.
        using Offer = std::array<bool, 4>;
        // The items stay in a local variable because findMenuItem returns a pointer to one of
        // them. The four values are Back and Forward from the menu, then from the window's
        // actions.
        auto offered = [&] {
            const auto items = menuItemsOf(state, paneGo, facts);
            return Offer{!(findMenuItem(items, command::back)->flags & menuDimmed),
                         !(findMenuItem(items, command::forward)->flags & menuDimmed),
                         menus.commandAction(command::back)->isEnabled(),
                         menus.commandAction(command::forward)->isEnabled()};
        };
        // The same pair is repeated, so the comparison fails when the menu and the actions
        // disagree.
        auto offer = [](bool back, bool forward) { return Offer{back, forward, back, forward}; };
        auto goToPage = [&](int page) {
            withDialog(reader, command::goToPage, [&](ReaderDialog& dialog) {
                control<QSpinBox>(dialog, controlPageNumber).setValue(page);
                press(dialog, buttonOk);
            });
            QCOMPARE(state.pageNumber, page);
            reader.activate(); // the shortcuts' window again, once the dialog is gone
        };
        // The walk through several pages holds for Refined typesetting. Classic keeps a single
        // place, as the end of the test shows.
        QCOMPARE(state.typesetting, flagsFor(Typesetting::Refined));
        QCOMPARE(state.pageNumber, 1);
        QVERIFY(offered() == offer(false, false));
        goToPage(3);
        // After these two jumps pages 1 and 3 lie behind and the reader is on 5, with nothing
        // ahead.
        goToPage(5);
        QVERIFY(offered() == offer(true, false));

        ReaderView& view = reader.view();
        const QPoint middle(view.width() / 2, view.height() / 2);
        // From page 5 the steps lead to 3, 1, 1 again, 3, 5, 5 again and 3. At both ends one press
        // goes nowhere, and neither page nor offer may change.
        const struct {
            const char* how;
            std::function<void()> press;
            int page;
            bool back;
            bool forward;
        } steps[] = {
            {"Alt+Left", [&] { QTest::keyClick(&reader.window(), Qt::Key_Left, Qt::AltModifier); },
             3, true, true},
            {"the mouse's back button",
             [&] { QTest::mouseClick(&view, Qt::BackButton, {}, middle); }, 1, false, true},
            {"Back with nothing behind", [&] { reader.command(command::back); }, 1, false, true},
            {"Alt+Right",
             [&] { QTest::keyClick(&reader.window(), Qt::Key_Right, Qt::AltModifier); }, 3, true,
             true},
            {"the mouse's forward button, over the toolbar's foot",
             [&] {
                 // The click lands five pixels above the toolbar's lower edge, to show that the
                 // mouse's buttons work outside the page as well.
                 QToolBar& toolbar = *reader.window().toolbar();
                 QTest::mouseClick(&toolbar, Qt::ForwardButton, {},
                                   {toolbar.width() / 2, toolbar.height() - 5});
             },
             5, true, false},
            // Its shortcut is off, and the key turns no page either.
            {"Alt+Right with nothing ahead",
             [&] { QTest::keyClick(&reader.window(), Qt::Key_Right, Qt::AltModifier); }, 5, true,
             false},
            {"Back", [&] { reader.command(command::back); }, 3, true, true},
        };
        for (const auto& step : steps) {
            step.press();
            QVERIFY2(state.pageNumber == step.page, step.how);
            // The label must follow each move too; it writes the number with "~" before it.
            QVERIFY2(reader.pageLabel().startsWith(QStringLiteral("Pg. ~%1\n").arg(step.page)),
                     step.how);
            QVERIFY2(offered() == offer(step.back, step.forward), step.how);
        }
        // A jump forgets what lay ahead.
        goToPage(7);
        // The jump starts from page 3 with page 5 still ahead. Page 5 must be dropped, which
        // leaves nothing to go forward to.
        const BookPosition seventh = state.pageStart;
        QVERIFY(offered() == offer(true, false));
        // Back from 7 must give 3, the page the jump left, and not the forgotten 5.
        reader.command(command::back);
        QCOMPARE(state.pageNumber, 3);
        const BookPosition third = state.pageStart;
        // Classic, as designed: Back goes to the page the last move left,
        // and so alternates; Forward is never offered.
        reader.desktop().typesettingMenu().chooseTypesetting(QStringLiteral("classic"));
        QCOMPARE(state.pageStart, third);
        // In Classic each Back swaps the page shown with the one kept: 3 goes to 7, 7 to 3, and 3
        // to 7 again. Going back never runs out, and nothing lies ahead.
        for (const BookPosition& shown : {seventh, third, seventh}) {
            QVERIFY(offered() == offer(true, false));
            reader.command(command::back);
            QCOMPARE(state.pageStart, shown);
        }
        // Refined is set again before the next book opens, so the empty offer that follows is
        // checked under the rules that have both directions.
        reader.desktop().typesettingMenu().chooseTypesetting(QStringLiteral("refined"));
        // Another book starts a new history.
        reader.open(testDataPath("plain/bsd_t2p.pdb"));
        QVERIFY(offered() == offer(false, false));
    }

    void helpWithoutAHelpBookSaysSoAndLeavesTheBookOpen() {
        Reader reader;
        reader.start();
        reader.activate();
        // The path leads nowhere on purpose. The message must name just the file and not the
        // folder.
        reader.window().setHelpBookPath(QStringLiteral("/nonexistent/palmleaf_help.prc"));
        QTest::keyClick(&reader.window(), Qt::Key_F1);
        QVERIFY(!reader.state().bookOpen);
        QCOMPARE(reader.message(),
                 QStringLiteral("Cannot open the book palmleaf_help.prc: the file does not exist"));
        // The note is cleared, so the same words after the second try must come from that try.
        reader.hideMessage();
        reader.open(testDataPath("plain/bsd_t2p.pdb"));
        // The path is copied into a string of its own; a view would follow the state if the help
        // command changed it.
        const std::string book(reader.state().bookPath.view());
        // With a book open the book stays, and the message says the same.
        reader.command(command::help);
        QVERIFY(reader.state().bookOpen);
        QCOMPARE(reader.state().bookPath.view(), std::string_view(book));
        QCOMPARE(reader.message(),
                 QStringLiteral("Cannot open the book palmleaf_help.prc: the file does not exist"));
    }

    // Keys that act at once are pressed and judged by the state they leave: 14 goes to 16, then by
    // two steps to 12, then back to 14.
    void shortcutsReachTheirCommands() {
        Reader reader;
        reader.start();
        reader.activate();
        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        QTest::keyClick(&reader.window(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(reader.state().fontSize, 16);
        QTest::keyClick(&reader.window(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(&reader.window(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(reader.state().fontSize, 12);
        QTest::keyClick(&reader.window(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(reader.state().fontSize, 14);
        QTest::keyClick(&reader.window(), Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(reader.state().columnCount, 3);
        // Pressing this key would open a dialog that holds the test until it is closed, so the
        // shortcut is read from the action. The one for help is read in the same way.
        QCOMPARE(reader.window().menus().commandAction(command::goToPage)->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+G")));
        QCOMPARE(reader.window().menus().commandAction(command::help)->shortcut(),
                 QKeySequence(QStringLiteral("F1")));
    }

    // The panes are worked out from the state each time they are asked for. The test takes the
    // same panes through no book, a book without a guide and a book with one.
    void menuPanesFollowTheBookAndItsGuide() {
        Reader reader;
        reader.start();
        reader.activate();
        const ShellFacts facts{true, {}, {}};
        // The items are kept in a variable while the pointer to one of them is used. A command
        // that is not in the pane counts as not dimmed.
        auto dimmed = [&](int pane, int32_t number) {
            const auto items = menuItemsOf(reader.state(), pane, facts);
            const MenuItem* item = findMenuItem(items, number);
            return item && (item->flags & menuDimmed);
        };
        for (int32_t number :
             {command::goToPage, command::startOfBook, command::bookmarkList, command::back,
              command::forward, command::tableOfContents, command::addBookmark}) {
            QVERIFY(dimmed(paneGo, number));
        }
        // From the keyboard, a command that cannot act says why.
        for (int32_t number : {command::goToPage, command::addBookmark, command::tableOfContents,
                               command::search, command::metadata}) {
            // The note is hidden before each command, because the expected words are the same each
            // time and an old one would pass for the new.
            reader.hideMessage();
            reader.command(number);
            QCOMPARE(reader.message(), QStringLiteral("No book is open"));
        }
        QVERIFY(dimmed(paneFile, command::metadata));
        QVERIFY(dimmed(paneFile, command::search));
        QVERIFY(!reader.window().menus().commandAction(command::search)->isEnabled());

        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        auto items = menuItemsOf(reader.state(), paneGo, facts);
        QCOMPARE(items.size(), std::size(menuPane(paneGo)->items)); // no guide: nothing added
        // The separator parts the fixed items from the guide's entries, so it must not be set
        // while there are none.
        QVERIFY(!(findMenuItem(items, command::bookmarkList)->flags & menuSeparatorAfter));
        QVERIFY(!dimmed(paneGo, command::goToPage));
        QVERIFY(!dimmed(paneGo, command::addBookmark));
        QVERIFY(dimmed(paneGo, command::back));
        QVERIFY(dimmed(paneGo, command::tableOfContents)); // no contents reference
        // Choosing a dimmed command must still give a reason, and with a book open the reason is a
        // different one.
        reader.hideMessage();
        reader.command(command::tableOfContents);
        QCOMPARE(reader.message(), QStringLiteral("This book has no table of contents"));
        QVERIFY(!dimmed(paneFile, command::search));
        QVERIFY(reader.window().menus().commandAction(command::search)->isEnabled());

        reader.open(QStringLiteral(PALMLEAF_BUILT_HELP_BOOK));
        items = menuItemsOf(reader.state(), paneGo, facts);
        QVERIFY(!dimmed(paneGo, command::tableOfContents));
        // The guide's entries are added after the fixed items and take their commands from
        // firstGuideReference upward, in the order of state.guideReferences.
        QCOMPARE(items.back().command, command::firstGuideReference);
        QCOMPARE(QString::fromStdString(items.back().text), QStringLiteral("Contents"));
        QVERIFY(findMenuItem(items, command::bookmarkList)->flags & menuSeparatorAfter);
        // The menu itself, as it opens.
        QMenu* go = reader.window().menus().menuOfPane(paneGo);
        // The menu has to be filled again before its last action is read, as it changes with the
        // book.
        reader.window().menus().updateMenu(paneGo);
        QCOMPARE(go->actions().back()->text(), QStringLiteral("Contents"));
        go->actions().back()->trigger();
        QCOMPARE(reader.state().pageStart, reader.state().guideReferences[0].position);
        // Choosing a guide entry counts as a jump, so Back must be offered from then on.
        QVERIFY(!dimmed(paneGo, command::back));

        // The navigation pop-up is the Go pane, opened over the page.
        go->hide();
        reader.command(command::navigationPopUp);
        // The check is repeated for a while, as the pop-up may open only after events have been
        // handled.
        QTRY_VERIFY(go->isVisible());
        QCOMPARE(go->actions().back()->text(), QStringLiteral("Contents"));
        go->hide();

        // Marks: the toolbar, the column count, the typeface in use.
        QVERIFY(findMenuItem(menuItemsOf(reader.state(), paneView, facts), command::toggleToolbar)
                    ->flags &
                menuMarked);
        // The same state with the toolbar fact turned off must lose the mark: it follows the facts
        // handed in and not the window.
        QVERIFY(!(findMenuItem(menuItemsOf(reader.state(), paneView, {false, {}, {}}),
                               command::toggleToolbar)
                      ->flags &
                  menuMarked));
        QCOMPARE(findMenuItem(menuItemsOf(reader.state(), paneColumns, facts), command::oneColumn)
                     ->flags,
                 menuMarked);
        // The symbol face is left out of the menu but keeps its place in the numbering. "Serif" is
        // the second item, yet its command is firstTypeface + 2, its index in this list.
        const Typeface typefaces[] = {{"Arial", false}, {"Symbols", true}, {"Serif", false}};
        auto faces = menuItemsOf(reader.state(), paneTypeface, {true, typefaces, {}});
        QCOMPARE(faces.size(), std::size_t{2});
        QCOMPARE(faces[0].flags, menuMarked);
        QCOMPARE(faces[1].command, command::firstTypeface + 2);
        QCOMPARE(faces[1].flags, 0u);
        reader.state().fontName.assign("Nonesuch");
        for (const MenuItem& face :
             menuItemsOf(reader.state(), paneTypeface, {true, typefaces, {}})) {
            QCOMPARE(face.flags, 0u);
        }
    }

    void aTypefaceChoiceChangesTheTextOnThePage() {
        Reader reader;
        reader.start();
        reader.activate();
        reader.open(testDataPath("plain/gpl3_t2p.pdb"));
        const ShellFacts facts = reader.window().menus().shellFacts();
        int other = -1;
        for (std::size_t i = 0; i < facts.typefaces.size(); ++i) {
            // A monospaced face gives letters other widths than the face in use, so lines break
            // elsewhere and the page ends at another place. A face of similar widths might leave
            // the end unchanged.
            if (!facts.typefaces[i].symbol &&
                facts.typefaces[i].name.find("Mono") != std::string::npos) {
                other = static_cast<int>(i);
                break;
            }
        }
        if (other < 0) {
            // Which fonts are installed depends on the system, so without a suitable one the test
            // is skipped and does not fail.
            QSKIP("no monospaced typeface installed");
        }
        // QImage shares its data until one side is written to, so this copy keeps the old pixels
        // when the page is drawn again.
        const QImage before = reader.view().pageImage();
        const BookPosition end = reader.state().pageEnd;
        reader.command(command::firstTypeface + other);
        // The state holds at most 31 characters of a typeface's name, so a longer listed name is
        // compared by its beginning.
        QCOMPARE(reader.state().fontName.view(),
                 std::string_view(facts.typefaces[other].name).substr(0, 31));
        QVERIFY(reader.view().pageImage() != before);
        // A changed picture alone could come from the shapes of the letters. The moved page end
        // shows that the text was laid out again as well.
        QVERIFY(reader.state().pageEnd != end);
    }
};

QTEST_MAIN(ReaderCommandsTest)
#include "reader_commands_test.moc"
