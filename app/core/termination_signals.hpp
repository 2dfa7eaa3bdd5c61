#pragma once
// SIGTERM, SIGINT and SIGHUP (a shutdown, a logout, Ctrl+C in a terminal)
// end the reader as Quit does: the event loop ends, and the document closes
// the book on the way down, which writes its reading state. The handlers
// only write one byte to a socket pair, which is all a signal handler may
// safely do; the event loop reads it and quits.

class QCoreApplication;

namespace palmleaf::app {

// Installs the handlers and the watcher of application, whose event loop
// they end. Call once, right after the application object is made.
void quitOnTerminationSignals(QCoreApplication& application);

} // namespace palmleaf::app
