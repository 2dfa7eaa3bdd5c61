#pragma once
// ReaderDocument: the one document, the open book. Its open path closes the
// current book (writing its reading state), opens the new one (saying so
// when its reading-state file is not used), and falls back to the previous
// book when the new one cannot be opened; its destruction at exit closes
// the book, which writes its reading state.
//
// It also knows what the state file holds: the stored fields as they were
// when the book was first shown, or as this run last wrote them. Writing
// between opens (the state saver's) goes through it; and when this run's
// last write is still the file in place and nothing has changed since,
// closing has nothing to add and writes nothing, so that quitting after
// a pause waits for no disk.

#include "store/open_result.hpp"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/types.h>

namespace palmleaf {
struct ReaderState;
struct StateFileResult;
struct RecordDamage;
} // namespace palmleaf

namespace palmleaf::app {

class DocumentView;

class ReaderDocument {
  public:
    explicit ReaderDocument(ReaderState& state) : state_(state) {}
    ~ReaderDocument();
    ReaderDocument(const ReaderDocument&) = delete;
    ReaderDocument& operator=(const ReaderDocument&) = delete;

    // Opens the book at path (see the header comment), telling view what
    // went wrong. A path too long for the engine's buffer is refused with
    // the cannot-open message before anything is closed, so the book that
    // was open stays open.
    void openBookByPath(const QString& path, DocumentView& view);

    // The path of the last book that opened; empty
    // until one opens.
    const QString& openedBookPath() const { return openedBookPath_; }
    // The book the last open asked for, when it did not open, and why;
    // an empty path (and Opened) after an open that opened.
    const QString& failedBookPath() const { return failedBookPath_; }
    const OpenResult& failure() const { return failure_; }

    // The open book has been shown: its stored fields as they stand now
    // are what its state file holds (none when no book is open).
    void takeStateAsFound();
    // Whether the stored fields differ from what the state file holds.
    bool stateChanged() const;
    // Writes the state file when the stored fields changed. False only
    // when a write was needed and failed (the old file is then as it was).
    bool writeStateIfChanged();
    // Writes the state file unless the file in place holds the stored
    // fields already, as closing does: for the session's end, which keeps
    // the book open.
    bool writeStateUnlessInPlace();
    // The open book's state file; empty when no book is open.
    QString statePath() const;

  private:
    // The state file as this run wrote it last: told apart from any other
    // by its inode, size and modification time.
    struct WrittenFile {
        ino_t inode = 0;
        off_t size = 0;
        int64_t modifiedNanoseconds = 0;
        bool operator==(const WrittenFile&) const = default;
    };
    static std::optional<WrittenFile> fileAt(const char* path);

    // Closes the open book, writing its state unless the file in place is
    // this run's last write and nothing changed since. False when a write
    // failed.
    bool closeOpenBook();
    // Whether the file in place is this run's last write (or held the very
    // bytes at open) and nothing changed since.
    bool stateInPlace() const;
    bool writeAndRecord();
    void failed(const QString& path, const OpenResult& why, DocumentView& view);

    ReaderState& state_;
    QString openedBookPath_;
    QString failedBookPath_;
    OpenResult failure_;
    QByteArray storedOnDisk_; // the stored fields the state file holds
    std::optional<WrittenFile> written_;
};

// The path as the engine takes it: the file system's 8-bit form.
std::string enginePath(const QString& path);

// What the reader says when the reading state could not be written to
// statePath: shown in the notice bar, which stays until it is closed.
QString stateNotWrittenMessage(const QString& statePath);

// What the reader says, in the notice bar, when the book opened but its
// reading-state file at statePath was not used: its name and why, that the
// book opens at its start, and where a damaged file is kept.
QString stateNotUsedMessage(const QString& statePath, const StateFileResult& why);

// What the reader and the help say when the file at path did not open:
// "Cannot open the book NAME: REASON", NAME the file's name and REASON the
// engine's words for why.
QString openFailedMessage(const QString& path, const OpenResult& why);

// What the reader says when some text records of the book at path could
// not be read: "NAME: some of this book is damaged: N of M records could
// not be read", NAME the file's name.
QString damagedRecordsMessage(const QString& path, const RecordDamage& damage);

} // namespace palmleaf::app
