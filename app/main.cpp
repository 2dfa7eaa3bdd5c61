// palmleaf: the desktop reader. The command line is read first, so that
// --help, --version and bad usage are answered without a display. Start-up
// then keeps the framework's order: the engine state is reset and given
// its defaults, then the document, the window and its second-phase
// construction, then the book named on the command line (or,
// for --continue, the one read last), if any. Leaving the event loop takes
// the objects down in reverse, and the document closes the book on the
// way, which writes its reading state.

#include "app/core/command_line.hpp"
#include "app/core/reader_document.hpp"
#include "app/core/termination_signals.hpp"
#include "app/desktop/desktop_integration.hpp"
#include "app/reader_framework.hpp"
#include "app/shell/main_window.hpp"

#include <QApplication>
#include <QIcon>
#include <QSessionManager>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    using namespace palmleaf::app;
    const CommandLine line = parseCommandLine(argumentsOf(argc, argv));
    if (const std::optional<CommandLineAnswer> answer = answerCommandLine(line)) {
        std::fputs(answer->out.toLocal8Bit().constData(), stdout);
        std::fputs(answer->err.toLocal8Bit().constData(), stderr);
        return answer->exitStatus;
    }

    const std::optional<CommandLineAnswer> noDisplay = answerWithoutDisplay(
        argumentsOf(argc, argv), qEnvironmentVariable("QT_QPA_PLATFORM"),
        qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"));
    if (noDisplay) {
        std::fputs(noDisplay->err.toLocal8Bit().constData(), stderr);
        return noDisplay->exitStatus;
    }

    QApplication qtApplication(argc, argv);
    quitOnTerminationSignals(qtApplication);
    QApplication::setOrganizationName(QStringLiteral("palmleaf"));
    QApplication::setApplicationName(QStringLiteral("palmleaf"));
    QApplication::setApplicationVersion(QStringLiteral(PALMLEAF_VERSION));
    // The desktop entry and the themed icon the install puts in place.
    QApplication::setDesktopFileName(QStringLiteral("palmleaf"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("palmleaf")));

    const QString book = bookToStartWith(line);
    if (line.continueLast && book.isEmpty()) {
        std::fputs("palmleaf: no recent book to continue\n", stderr);
    }
    ReaderFramework framework;
    // The session's end (a logout through the session manager) keeps the
    // place as closing the book does; the book stays open until the end.
    QObject::connect(
        &qtApplication, &QGuiApplication::commitDataRequest,
        [&framework](QSessionManager&) { (void)framework.document().writeStateUnlessInPlace(); });
    framework.start(book);
    return QApplication::exec();
}
