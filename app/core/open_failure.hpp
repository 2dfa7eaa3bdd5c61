#pragma once
// Why a file did not open as a book, in the words the reader shows: the
// engine only says that an open failed, so the shell looks at the file
// again, check by check, in the order the open makes them.

#include <QString>

namespace palmleaf::app {

// The reason a file that did not open as a book cannot be opened: missing,
// a folder, unreadable, empty, a text or HTML file, not a Palm e-book, or
// damaged (and which part of it).
QString openFailureReason(const QString& path);

// "Cannot open the book NAME: REASON", NAME the file's name.
QString openFailureMessage(const QString& path);

} // namespace palmleaf::app
