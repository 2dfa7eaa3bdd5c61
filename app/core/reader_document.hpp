#pragma once
// ReaderDocument: the one document, the open book. Its open path closes the
// current book (writing its reading state), opens the new one, and falls
// back to the previous book when the new one cannot be opened; its
// destruction at exit closes the book, which writes its reading state.

#include <QString>
#include <memory>
#include <string_view>

namespace palmleaf {
struct OpenResult;
struct ReaderState;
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

  private:
    ReaderState& state_;
    QString openedBookPath_;
};

// The path as the engine takes it: the file system's 8-bit form.
std::string enginePath(const QString& path);

// What the reader says when the reading state could not be written to
// statePath: shown in the notice bar, which stays until it is closed.
QString stateNotWrittenMessage(const QString& statePath);

// What the reader and the help say when the file at path did not open:
// "Cannot open the book NAME: REASON", NAME the file's name and REASON the
// engine's words for why.
QString openFailedMessage(const QString& path, const OpenResult& why);

} // namespace palmleaf::app
