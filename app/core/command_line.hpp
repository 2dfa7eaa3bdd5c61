#pragma once
// The reader's command line, `palmleaf [OPTION]... [BOOK]`, read the GNU
// way before any window exists, so that --help and --version answer on a
// machine without a display:
// - --help (-h) and --version print to standard output and exit 0;
// - --continue reopens the book read last;
// - long options may be shortened to any prefix that names one of them;
//   "--" ends the options, so a BOOK may begin with "-";
// - Qt's own options (-platform NAME, -style NAME, -reverse, ...) are left
//   to the application object, which takes them out itself;
// - a BOOK given as a file: URL is taken as its local path;
// - anything else is bad usage: one line on standard error naming the
//   fault, a pointer to --help, exit status 2.

#include <QString>
#include <QStringList>
#include <optional>

namespace palmleaf::app {

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, BadUsage };
    Action action = Action::Run;
    QString bookPath;          // the BOOK operand; empty when none was given
    bool continueLast = false; // --continue
    QString complaint;         // BadUsage: what was wrong, without the program name
};

// Reads arguments as main receives them (the first one is the program).
CommandLine parseCommandLine(const QStringList& arguments);

// What the program prints and the status it exits with, for every action
// but Run.
struct CommandLineAnswer {
    int exitStatus = 0;
    QString out;
    QString err;
};
std::optional<CommandLineAnswer> answerCommandLine(const CommandLine& line);

// Where no window can be shown (no X display or Wayland socket named, no
// Qt platform chosen by QT_QPA_PLATFORM or -platform), the application
// object would abort: the answer is then one line, "palmleaf: no display:
// set DISPLAY or use palmleaf-cli render", and exit status 1.
std::optional<CommandLineAnswer> answerWithoutDisplay(const QStringList& arguments,
                                                      const QString& qpaPlatform,
                                                      const QString& display,
                                                      const QString& waylandDisplay);

QString usageText();
QString versionText();

// argv as texts, decoded the way the file system names files.
QStringList argumentsOf(int argc, char** argv);

} // namespace palmleaf::app
