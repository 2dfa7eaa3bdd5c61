#pragma once
// The desktop's list of recently used files: the XDG "recently-used.xbel"
// file in the user's data folder ($XDG_DATA_HOME, ~/.local/share), which
// file choosers and file managers read. Qt keeps no such list itself, so
// the reader adds each book that opens to it in the form the GLib
// bookmark file uses: a <bookmark> with href, added, modified and visited
// times, the book's MIME type and palmleaf among its applications with a
// use count.
//
// The file is shared with every other program of the desktop, so it is
// changed with care: every element and attribute of it is copied through
// as read, only our own bookmark and our own application entry in it are
// changed or added, and the new file replaces the old one in one step.
// A file that does not parse as XML is left exactly as it is.

#include <QDateTime>
#include <QString>

namespace palmleaf::app {

// The file in the user's data folder.
QString xdgRecentFilesPath();

// Records that the book at path was opened now (at `when`, for tests),
// under its canonical path: a bookmark of the same file by another path
// (a link to it) is the one brought up to date.
// False when the file could not be read, parsed or written; it is then
// unchanged.
bool addToXdgRecentFiles(const QString& xbelPath, const QString& bookPath,
                         const QDateTime& when = QDateTime::currentDateTimeUtc());

} // namespace palmleaf::app
