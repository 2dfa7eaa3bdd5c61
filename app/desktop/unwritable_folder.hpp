#pragma once
// The reading state of a book is written next to it when the book closes,
// through a new file in the book's folder that then replaces the old state
// file. Where the folder takes no new files (a read-only medium, a shared
// folder of someone else's), that write fails and the reader's place and
// bookmarks are lost without a word: the engine reports the failed write,
// but closing a book has no one to tell. So when a book opens, the shell
// tries its folder and, when it cannot be written, says so in an
// information message, once per folder while the reader runs.

#include <QSet>
#include <QString>
#include <functional>

namespace palmleaf::app {

// Whether a new file can be made in folder: one is made and removed.
bool folderTakesNewFiles(const QString& folder);

class UnwritableFolderNotice {
  public:
    using Probe = std::function<bool(const QString& folder)>;
    explicit UnwritableFolderNotice(Probe probe = folderTakesNewFiles);

    // The message to show now that a book whose state file is statePath
    // has opened; empty when its folder takes new files or was named
    // before.
    QString messageFor(const QString& statePath);

  private:
    Probe probe_;
    QSet<QString> told_;
};

QString unwritableFolderMessage();

} // namespace palmleaf::app
