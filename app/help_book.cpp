/*
 * Builds the ordered list of places for the help book from the program's path, then settles on one
 * by testing which entry is a file.
 */
#include "app/help_book.hpp"

#include <QCoreApplication>
#include <QFileInfo>

namespace palmleaf::app {

QStringList helpBookCandidates(const QString& programPath, const QString& dataFolder) {
    const QFileInfo program(programPath);
    const QString name = program.completeBaseName() + QStringLiteral("_help.prc");
    QStringList candidates{program.absolutePath() + QLatin1Char('/') + name};
    if (!dataFolder.isEmpty()) {
        candidates << dataFolder + QLatin1Char('/') + name;
        candidates << dataFolder + QStringLiteral("/palmleaf_help.prc");
    }
    // A program /opt/palmleaf with data folder /data yields /data/palmleaf_help.prc twice, once
    // from its own name and once from the fixed one.
    candidates.removeDuplicates();
    return candidates;
}

QString helpBookPath() {
    const QStringList candidates =
        helpBookCandidates(QCoreApplication::applicationFilePath(), QStringLiteral(PALMLEAF_DATA_DIR));
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return candidates.value(0);
}

} // namespace palmleaf::app
