// palmleaf: the desktop reader. Start-up keeps the module's order: the
// engine state is reset and given its defaults, then the application, its
// document, the window and its second-phase construction, then the book
// named on the command line, if any. Leaving the event loop takes the
// objects down in reverse, and the document closes the book on the way,
// which writes its reading state.

#include <QApplication>
#include <QStringList>

#include "app/reader_app_ui.hpp"
#include "app/reader_framework.hpp"

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("palmleaf"));
    QApplication::setApplicationName(QStringLiteral("palmleaf"));

    palmleaf::app::ReaderFramework framework;
    const QStringList arguments = QApplication::arguments();
    framework.start(arguments.size() > 1 ? arguments.at(1) : QString());
    return QApplication::exec();
}
