#include "app/shell/help_book.hpp"

#include <QCoreApplication>
#include <QDir>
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
    candidates.removeDuplicates();
    return candidates;
}

QString installedDataFolder(const QString& programPath) {
    return QDir::cleanPath(QFileInfo(programPath).absolutePath() +
                           QStringLiteral("/" PALMLEAF_DATA_DIR_FROM_PROGRAM));
}

QString findHelpBook(const QString& programPath) {
    // The data folder as seen from the program first, so that an installed
    // tree works under any prefix (a package's /usr as well as the
    // configured one); then the folder the build was configured for.
    QStringList candidates = helpBookCandidates(programPath, installedDataFolder(programPath));
    candidates << helpBookCandidates(programPath, QStringLiteral(PALMLEAF_DATA_DIR));
    candidates.removeDuplicates();
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return candidates.value(0);
}

QString helpBookPath() {
    return findHelpBook(QCoreApplication::applicationFilePath());
}

} // namespace palmleaf::app
