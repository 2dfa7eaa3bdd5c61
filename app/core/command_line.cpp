/*
 * Turns the program's arguments into a CommandLine, and that into either permission to run or the
 * text and exit status to end with. Parsing stops at the first fault or at the first request for
 * help or version; otherwise it reads to the end and then checks that the choices fit together.
 * Nothing here prints or exits: the answers are returned to the caller. The check for a display is
 * separate and works on the raw arguments and the values passed in, not on the parsed result.
 */
#include "app/core/command_line.hpp"

#include <QFile>
#include <QUrl>
#include <array>
#include <string_view>

#ifndef PALMLEAF_VERSION
// Used when the build defines no version. It must be a string literal, because versionText joins
// it to its neighbours at compile time.
#define PALMLEAF_VERSION "0"
#endif

namespace palmleaf::app {

namespace {

enum class Option { Help, Version, Continue };

struct LongOption {
    std::string_view name;
    Option option;
};

constexpr std::array<LongOption, 3> longOptions{{
    {"help", Option::Help},
    {"version", Option::Version},
    {"continue", Option::Continue},
}};

// The options QGuiApplication and QApplication take out of the arguments
// themselves, in one- or two-dash form; the first ones take a value.
constexpr std::array<std::string_view, 12> qtOptionsWithValue{
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "style",         "stylesheet"};
constexpr std::array<std::string_view, 5> qtFlags{"reverse", "widgetcount", "nograb", "dograb",
                                                  "qmljsdebugger"};

// Wraps the characters without copying them, so text must outlive the result.
QLatin1String latin1(std::string_view text) {
    return QLatin1String(text.data(), static_cast<qsizetype>(text.size()));
}

// Compares whole names with case, so Qt's options, unlike the long options above, cannot be
// shortened.
template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, const QString& name) {
    for (std::string_view entry : names) {
        if (name == latin1(entry)) {
            return true;
        }
    }
    return false;
}

// Starts from a fresh CommandLine, so a book or --continue read before the fault is dropped.
CommandLine badUsage(const QString& complaint) {
    CommandLine line;
    line.action = CommandLine::Action::BadUsage;
    line.complaint = complaint;
    return line;
}

// The long option that `name` (without its dashes, before any "=") names
// exactly or as the prefix of just one; null for no match, and
// `ambiguous` when it begins more than one.
const LongOption* findLongOption(const QString& name, bool& ambiguous) {
    const LongOption* found = nullptr;
    int matches = 0;
    for (const LongOption& entry : longOptions) {
        if (name == latin1(entry.name)) {
            // An exact name wins at once, even if it also begins a longer one. This path leaves
            // ambiguous untouched, so the caller must set it to false first.
            return &entry;
        }
        // An empty name, as "--=x" gives, would begin every option; it is kept from matching and
        // ends as unrecognized.
        if (!name.isEmpty() && QString(latin1(entry.name)).startsWith(name)) {
            found = &entry;
            ++matches;
        }
    }
    ambiguous = matches > 1;
    return matches == 1 ? found : nullptr;
}

// How many arguments a Qt option at `arguments[i]` uses (1 or 2), or 0 when
// it is not one of Qt's.
int qtOptionLength(const QStringList& arguments, qsizetype i, bool& missingValue) {
    // Both dash forms come down to the same name: "-style" and "--style" give "style".
    QString name = arguments[i].mid(arguments[i].startsWith(QLatin1String("--")) ? 2 : 1);
    const bool joinedValue = name.contains(QLatin1Char('='));
    name = name.section(QLatin1Char('='), 0, 0);
    if (contains(qtFlags, name)) {
        return 1;
    }
    if (!contains(qtOptionsWithValue, name)) {
        return 0;
    }
    // In "-style=NAME" the value is part of the same argument, so only one is used.
    if (joinedValue) {
        return 1;
    }
    // The length is 2 even when the value is missing, so the caller must look at missingValue
    // before it skips ahead.
    missingValue = i + 1 >= arguments.size();
    return 2;
}

QString bookOperand(const QString& argument) {
    if (argument.startsWith(QLatin1String("file:"))) {
        const QUrl url(argument);
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return argument;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    bool haveBook = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" is an operand, as is everything after "--".
        const bool isOption =
            !optionsEnded && argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
        if (!isOption) {
            if (haveBook) {
                return badUsage(QStringLiteral("extra operand '%1'").arg(argument));
            }
            line.bookPath = bookOperand(argument);
            // A flag of its own, because an empty argument also counts as the operand and leaves
            // bookPath empty.
            haveBook = true;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        bool missingValue = false;
        // Qt's names are tried first, so a long option added here must not share a name with one
        // of them.
        if (const int length = qtOptionLength(arguments, i, missingValue)) {
            if (missingValue) {
                return badUsage(QStringLiteral("option '%1' requires an argument").arg(argument));
            }
            // The loop adds one more: for "-style NAME" the length is 2, so i moves by 1 here and
            // by 1 there, past the value.
            i += length - 1;
            continue;
        }
        std::optional<Option> option;
        if (argument == QLatin1String("-h")) {
            option = Option::Help;
        } else if (argument.startsWith(QLatin1String("--"))) {
            const QString name = argument.mid(2).section(QLatin1Char('='), 0, 0);
            bool ambiguous = false;
            const LongOption* found = findLongOption(name, ambiguous);
            if (ambiguous) {
                return badUsage(QStringLiteral("option '%1' is ambiguous").arg(argument));
            }
            if (!found) {
                return badUsage(QStringLiteral("unrecognized option '%1'").arg(argument));
            }
            // Checked after the lookup so that the complaint can give the full name: "--cont=1" is
            // reported as '--continue'.
            if (argument.contains(QLatin1Char('='))) {
                return badUsage(QStringLiteral("option '--%1' doesn't allow an argument")
                                    .arg(latin1(found->name)));
            }
            option = found->option;
        } else {
            return badUsage(QStringLiteral("invalid option -- '%1'").arg(argument.mid(1)));
        }
        // The option is set by now, since the branches that found none have returned.
        switch (*option) {
        case Option::Help:
            line.action = CommandLine::Action::ShowHelp;
            // The rest is not read, so "--help --bogus" shows the help, while "--bogus --help" is
            // bad usage.
            return line;
        case Option::Version:
            line.action = CommandLine::Action::ShowVersion;
            return line;
        case Option::Continue:
            line.continueLast = true;
            break;
        }
    }
    // This waits for the end of the loop because BOOK may stand before or after --continue.
    if (line.continueLast && haveBook) {
        return badUsage(QStringLiteral("--continue takes no BOOK"));
    }
    return line;
}

// An empty optional means go on and run; otherwise the caller has a status and texts for the two
// output streams.
std::optional<CommandLineAnswer> answerCommandLine(const CommandLine& line) {
    switch (line.action) {
    case CommandLine::Action::Run:
        return std::nullopt;
    case CommandLine::Action::ShowHelp:
        return CommandLineAnswer{0, usageText(), {}};
    case CommandLine::Action::ShowVersion:
        return CommandLineAnswer{0, versionText(), {}};
    case CommandLine::Action::BadUsage:
        // Leaves the switch for the return below, which puts the complaint on the error stream
        // with status 2.
        break;
    }
    return CommandLineAnswer{
        2,
        {},
        QStringLiteral("palmleaf: %1\nTry 'palmleaf --help' for more information.\n")
            .arg(line.complaint)};
}

QString usageText() {
    return QStringLiteral(
        "Usage: palmleaf [OPTION]... [BOOK]\n"
        "Read a Palm or MobiPocket e-book (.prc, .pdb, .mobi, .azw) one page at a time.\n"
        "Without a BOOK the start-up screen is shown.\n"
        "\n"
        "      --continue   reopen the book read last\n"
        "  -h, --help       display this help and exit\n"
        "      --version    output version information and exit\n"
        "\n"
        "The options of Qt applications, such as -platform NAME and -style NAME,\n"
        "are taken as well.\n");
}

QString versionText() {
    return QStringLiteral("palmleaf " PALMLEAF_VERSION "\n");
}

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QFile::decodeName(argv[i]);
    }
    return arguments;
}

std::optional<CommandLineAnswer> answerWithoutDisplay(const QStringList& arguments,
                                                      const QString& qpaPlatform,
                                                      const QString& display,
                                                      const QString& waylandDisplay) {
    // One non-empty value or a "-platform" argument is enough to go on; whether that display can
    // be opened is not tried here.
    if (!qpaPlatform.isEmpty() || !display.isEmpty() || !waylandDisplay.isEmpty() ||
        arguments.contains(QStringLiteral("-platform"))) {
        return std::nullopt;
    }
    CommandLineAnswer answer;
    // Status 1 keeps this apart from bad usage, which gives 2.
    answer.exitStatus = 1;
    answer.err = QStringLiteral("palmleaf: no display: set DISPLAY or use palmleaf-cli render\n");
    return answer;
}

} // namespace palmleaf::app
