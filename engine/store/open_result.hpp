#pragma once
// Why a book did or did not open. The reason is decided once, by the check
// that finds it (the path, the file, the database header and record list,
// the description record or MOBI header), and travels up unchanged, so
// that every shell says the same thing: openResultText gives the words.

#include "base/fixed_text.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

enum class OpenKind {
    Opened,
    PathTooLong,        // longer than maxBookPath: refused, never cut
    Missing,            // no file at the path (or an empty path)
    Folder,             // the path names a folder
    NotAFile,           // a device, a pipe or a socket
    Unreadable,         // the file cannot be opened for reading
    TextFile,           // named .txt: recognised, not read
    HtmlFile,           // named .htm or .html: recognised, not read
    NotABookName,       // an extension the reader does not open
    Empty,              // a file of 0 bytes
    TooShort,           // shorter than a database header
    TooLarge,           // larger than a book's 32-bit offsets reach
    NotPalmDatabase,    // type and creator neither TEXt/REAd nor BOOK/MOBI
    DamagedRecordList,  // no records, or offsets out of order or past the end
    DamagedHeader,      // a description record or MOBI header that cannot be used
    Drm,                // a book protected by DRM (encryption type 1 or 2)
    NewerKindle,        // a MOBI book with only a KF8 part
    OtherType,          // a MOBI book that is not text (audio, pictures, news...)
    UnknownCompression, // a MOBI compression other than 1, 2 and 17480
};

struct OpenResult {
    OpenKind kind = OpenKind::Opened;
    // What the check found, in words, when it helps to say it: the type and
    // creator, the size, the compression or MOBI type number, the fault.
    FixedText<63> detail;

    explicit operator bool() const { return kind == OpenKind::Opened; }
};

[[nodiscard]] inline OpenResult opened() {
    return {};
}
[[nodiscard]] inline OpenResult refused(OpenKind kind, std::string_view detail = {}) {
    OpenResult result;
    result.kind = kind;
    result.detail.assign(detail);
    return result;
}

// The words for a result, as the reader and every command print them after
// the book's name ("the file does not exist"); empty for Opened.
FixedText<255> openResultText(const OpenResult& result);

} // namespace palmleaf
