// The reader's command line: GNU options read before any window exists,
// Qt's own options left to Qt, a file: URL taken as its path, and every
// fault of usage answered on standard error with exit status 2.

#include "app/core/command_line.hpp"

#include <QtTest>

using namespace palmleaf::app;
using Action = CommandLine::Action;

// Feeds argument lists to parseCommandLine and checks the action, book, continue flag and
// complaint that come back. The parsed line then goes to answerCommandLine, which gives no answer
// when the reader is to start, and otherwise the text for each stream with an exit status: 0 for
// help and version, 2 for bad usage. answerWithoutDisplay takes the raw arguments instead and
// answers with status 1 when nothing names a display. Action is a column of the test table and so
// needs its metatype declared.
Q_DECLARE_METATYPE(CommandLine::Action)

class CommandLineTest : public QObject {
    Q_OBJECT
  private slots:
    void parses_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("book");
        QTest::addColumn<bool>("continueLast");
        QTest::addColumn<QString>("complaint");
        // The defaults describe a start with no book, so a row names only what differs. The values
        // are streamed in the order of the columns above, which must stay the same.
        const auto row = [](const char* name, QStringList arguments, Action action,
                            QString book = {}, bool continueLast = false, QString complaint = {}) {
            QTest::newRow(name) << arguments << action << book << continueLast << complaint;
        };
        row("nothing", {}, Action::Run);
        row("book", {"a.prc"}, Action::Run, "a.prc");
        row("help", {"--help"}, Action::ShowHelp);
        row("short help", {"-h"}, Action::ShowHelp);
        row("help prefix", {"--he"}, Action::ShowHelp);
        // The option counts even though it follows an operand.
        row("help wins over a book", {"a.prc", "--help"}, Action::ShowHelp);
        row("version", {"--version"}, Action::ShowVersion);
        row("version prefix", {"--v"}, Action::ShowVersion);
        row("continue", {"--continue"}, Action::Run, {}, true);
        row("continue prefix", {"--cont"}, Action::Run, {}, true);
        // After the double dash nothing is an option, so --help is the name of a book.
        row("book after --", {"--", "--help"}, Action::Run, "--help");
        row("dash alone is a book", {"-"}, Action::Run, "-");
        row("file URL", {"file:///tmp/my%20book.pdb"}, Action::Run, "/tmp/my book.pdb");
        // The value has to be skipped along with its option. Otherwise offscreen would be the book
        // and a.prc an extra operand.
        row("Qt option with value", {"-platform", "offscreen", "a.prc"}, Action::Run, "a.prc");
        row("Qt option, two dashes", {"--style", "fusion", "a.prc"}, Action::Run, "a.prc");
        // The value is joined on, so no further argument belongs to the option.
        row("Qt option joined value", {"-style=fusion"}, Action::Run);
        row("Qt flag", {"-reverse", "a.prc"}, Action::Run, "a.prc");
        row("unknown long", {"--bogus"}, Action::BadUsage, {}, false,
            "unrecognized option '--bogus'");
        row("unknown short", {"-x"}, Action::BadUsage, {}, false, "invalid option -- 'x'");
        row("value to a flag", {"--help=yes"}, Action::BadUsage, {}, false,
            "option '--help' doesn't allow an argument");
        row("two books", {"a.prc", "b.prc"}, Action::BadUsage, {}, false, "extra operand 'b.prc'");
        row("continue and a book", {"--continue", "a.prc"}, Action::BadUsage, {}, false,
            "--continue takes no BOOK");
        row("Qt option lacking its value", {"-platform"}, Action::BadUsage, {}, false,
            "option '-platform' requires an argument");
        // The name before the equals sign is empty and thus a prefix of every long option, yet it
        // must match none.
        row("empty long name", {"--="}, Action::BadUsage, {}, false, "unrecognized option '--='");
    }
    void parses() {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, book);
        QFETCH(bool, continueLast);
        QFETCH(QString, complaint);
        // The rows leave out the program name, which the parser expects as the first argument.
        arguments.prepend(QStringLiteral("palmleaf"));
        const CommandLine line = parseCommandLine(arguments);
        QCOMPARE(line.action, action);
        QCOMPARE(line.complaint, complaint);
        // The other actions do not start the reader, so what the parser leaves in these fields is
        // not pinned down: the help row with a.prc states no book.
        if (action == Action::Run) {
            QCOMPARE(line.bookPath, book);
            QCOMPARE(line.continueLast, continueLast);
        }
    }

    void answers() {
        QVERIFY(!answerCommandLine(parseCommandLine({"palmleaf", "a.prc"})));

        const auto help = answerCommandLine(parseCommandLine({"palmleaf", "--help"}));
        // QVERIFY leaves the slot on failure, so the answer is not dereferenced below when there
        // is none.
        QVERIFY(help);
        QCOMPARE(help->exitStatus, 0);
        QVERIFY(help->out.startsWith("Usage: palmleaf [OPTION]... [BOOK]\n"));
        for (const char* option : {"--continue", "--help", "--version"}) {
            QVERIFY2(help->out.contains(option), option);
        }
        QVERIFY(help->err.isEmpty());

        const auto version = answerCommandLine(parseCommandLine({"palmleaf", "--version"}));
        QVERIFY(version);
        QCOMPARE(version->exitStatus, 0);
        // The version macro is a string literal joined to its neighbours, so a new version needs
        // no change here.
        QCOMPARE(version->out, QStringLiteral("palmleaf " PALMLEAF_VERSION "\n"));

        const auto bad = answerCommandLine(parseCommandLine({"palmleaf", "--bogus"}));
        QVERIFY(bad);
        QCOMPARE(bad->exitStatus, 2);
        QVERIFY(bad->out.isEmpty());
        // The complaint from the parser gains the program name in front and a second line pointing
        // to the help.
        QCOMPARE(bad->err, QStringLiteral("palmleaf: unrecognized option '--bogus'\n"
                                          "Try 'palmleaf --help' for more information.\n"));
    }

    void withoutADisplayOneLineAndExitStatus1() {
        const QStringList run{"palmleaf", "a.prc"};
        // The three empty values are, in order, a platform name, an X display and a Wayland
        // display, as the calls below show by filling one at a time.
        const auto none = answerWithoutDisplay(run, {}, {}, {});
        QVERIFY(none);
        QCOMPARE(none->exitStatus, 1);
        QCOMPARE(none->err,
                 QStringLiteral("palmleaf: no display: set DISPLAY or use palmleaf-cli render\n"));
        QVERIFY(none->out.isEmpty());
        QVERIFY(!answerWithoutDisplay(run, QStringLiteral("offscreen"), {}, {}));
        QVERIFY(!answerWithoutDisplay(run, {}, QStringLiteral(":0"), {}));
        QVERIFY(!answerWithoutDisplay(run, {}, {}, QStringLiteral("wayland-0")));
        // A platform given among the arguments is enough too, with all three values empty.
        QVERIFY(!answerWithoutDisplay({"palmleaf", "-platform", "offscreen"}, {}, {}, {}));
    }

    void decodesArgumentsAsFileNames() {
        // Arrays and not literals, because argv holds pointers to writable characters.
        char program[] = "palmleaf";
        char book[] = "caf\xc3\xa9.prc";
        char* argv[] = {program, book};
        // argv has no closing null pointer here, so the count of 2 is its only bound. The bytes C3
        // A9 must arrive as the single character é.
        QCOMPARE(argumentsOf(2, argv),
                 QStringList({"palmleaf", QString::fromUtf8("caf\xc3\xa9.prc")}));
    }
};

// No window system is needed, which lets the cases without a display run anywhere.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
