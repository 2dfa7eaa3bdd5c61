#pragma once
// Where the help book is: named after the program's own file with
// "_help.prc" (palmleaf_help.prc), next to the program first, then in the
// installed data folder. The build packs it next to the program.

#include <QString>
#include <QStringList>

namespace palmleaf::app {

// The places looked at, in order, for the program file programPath.
QStringList helpBookCandidates(const QString& programPath, const QString& dataFolder);

// The first candidate that exists for the running program; when none
// does, the first candidate, so that opening it fails the way a missing
// book does.
QString helpBookPath();

} // namespace palmleaf::app
