/*
 * Finds out whether a book's folder takes new files by making a temporary one in it, and hands out
 * the warning text once per folder that does not.
 */
#include "app/desktop/unwritable_folder.hpp"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace palmleaf::app {

bool folderTakesNewFiles(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        return false;
    }
    QTemporaryFile probe(folder + QStringLiteral("/.palmleaf-XXXXXX"));
    return probe.open(); // removed again when it goes
}

UnwritableFolderNotice::UnwritableFolderNotice(Probe probe) : probe_(std::move(probe)) {}

QString UnwritableFolderNotice::messageFor(const QString& statePath) {
    if (statePath.isEmpty()) {
        return {};
    }
    const QString folder = QDir::cleanPath(QFileInfo(statePath).absolutePath());
    // A folder already told about is not probed again; one that passed is not remembered, so it is
    // probed at every opening.
    if (told_.contains(folder) || probe_(folder)) {
        return {};
    }
    told_.insert(folder);
    return unwritableFolderMessage();
}

QString unwritableFolderMessage() {
    return QStringLiteral(
        "This book's folder cannot be written: the page and bookmarks will not be kept");
}

} // namespace palmleaf::app
