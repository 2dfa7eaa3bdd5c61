#pragma once
// Where the help book is: named after the program's own file with
// "_help.prc" (palmleaf_help.prc), next to the program first, then in the
// installed data folder, found from the program's own folder (bin/ ->
// share/palmleaf/) so that the install works under any prefix, then in the
// data folder the build was configured for. The build packs it next to the
// program.

#include <QString>
#include <QStringList>

namespace palmleaf::app {

// The places looked at, in order, for the program file programPath.
QStringList helpBookCandidates(const QString& programPath, const QString& dataFolder);

// The data folder of an installed tree, as seen from the program there.
QString installedDataFolder(const QString& programPath);

// The first candidate that exists for the program file programPath; when
// none does, the first candidate, so that opening it fails the way a
// missing book does.
QString findHelpBook(const QString& programPath);
// findHelpBook for the running program.
QString helpBookPath();

} // namespace palmleaf::app
