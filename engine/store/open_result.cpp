/*
 * Puts an OpenResult into the words shown after a book's name. wordsFor gives the fixed phrase for
 * each kind, and openResultText completes it with the path limit or the detail of the check that
 * refused the book. Opened gives an empty text as long as it carries no detail.
 */
#include "store/open_result.hpp"

#include "store/book_path.hpp"

#include <charconv>

namespace palmleaf {

namespace {

// The words of each kind. A detail, where there is one, follows in
// parentheses, except for the type and creator, which the words name.
std::string_view wordsFor(OpenKind kind) {
    switch (kind) {
    case OpenKind::Opened:
        return "";
    case OpenKind::PathTooLong:
        // Unfinished on purpose: openResultText adds the number and "bytes".
        return "its path is longer than";
    case OpenKind::Missing:
        return "the file does not exist";
    case OpenKind::Folder:
        return "it is a folder";
    case OpenKind::NotAFile:
        return "it is not a regular file (a device, a pipe or a socket)";
    case OpenKind::Unreadable:
        return "it cannot be read";
    case OpenKind::TextFile:
        return "it is a text file; palmleaf reads Palm e-books (.prc, .pdb)";
    case OpenKind::HtmlFile:
        return "it is an HTML file; palmleaf reads Palm e-books (.prc, .pdb)";
    case OpenKind::NotABookName:
        return "it is not a Palm e-book (.prc, .pdb) or MobiPocket book (.mobi, .azw, .azw3)";
    case OpenKind::Empty:
        return "the file is empty";
    case OpenKind::TooShort:
        return "it is too short for a Palm e-book";
    case OpenKind::TooLarge:
        return "it is too large for a Palm e-book";
    case OpenKind::NotPalmDatabase:
        // Used only when there is no detail; with one, openResultText builds a sentence that names
        // the type and creator found.
        return "it is not a Palm e-book (its type and creator are not TEXt and REAd, nor BOOK "
               "and MOBI)";
    case OpenKind::DamagedRecordList:
        return "it is damaged: its record list is unusable";
    case OpenKind::DamagedHeader:
        return "it is damaged: its description record is unusable";
    case OpenKind::Drm:
        return "it is protected by DRM: palmleaf cannot read it";
    case OpenKind::NewerKindle:
        return "it is in the newer Kindle format (KF8) only: palmleaf reads the older "
               "MobiPocket format";
    case OpenKind::OtherType:
        return "it is not a MobiPocket text book (audio, pictures, news or another kind)";
    case OpenKind::UnknownCompression:
        return "it is compressed in a way palmleaf cannot read";
    }
    // Reached only by a value without a case, so a new OpenKind needs its words above or it would
    // be shown with none.
    return "";
}

} // namespace

FixedText<255> openResultText(const OpenResult& result) {
    FixedText<255> text;
    // Here the detail belongs in the middle of the sentence, so this kind returns early and skips
    // the parentheses below.
    if (result.kind == OpenKind::NotPalmDatabase && !result.detail.empty()) {
        text.assign("it is not a Palm e-book (its type and creator are ");
        text.append(result.detail);
        text.append(", not TEXt and REAd, nor BOOK and MOBI)");
        return text;
    }
    // The longest phrase is about 90 bytes, so even with a full 63-byte detail and its parentheses
    // the text fits in 255.
    text.assign(wordsFor(result.kind));
    if (result.kind == OpenKind::PathTooLong) {
        char digits[24];
        // The limit is taken from maxBookPath, so the message follows when that constant changes.
        // to_chars writes no terminating zero, so the length comes from end.
        const auto end = std::to_chars(digits, digits + sizeof digits, maxBookPath).ptr;
        text.push(' ');
        text.append({digits, static_cast<std::size_t>(end - digits)});
        text.append(" bytes");
    }
    // Compression 3, for example, gives "it is compressed in a way palmleaf cannot read
    // (compression 3)".
    if (!result.detail.empty()) {
        text.append(" (");
        text.append(result.detail);
        text.push(')');
    }
    return text;
}

} // namespace palmleaf
