/*
 * Turns a StoredReading into the bytes of a reading-state file and back, and decides whether a
 * file found on disk may be used. Reading goes from readStateFile, which sets defaults, through
 * opening and decoding to acceptStateFile, which weighs the first fault noted, an early end,
 * places outside the text and colours too close to read. A refused file leaves the defaults in
 * force, and a damaged one is remembered by identity in StateFileState so that writeStateFile can
 * move it aside first. FieldReader and FieldWriter share one layout, so a field changed in one
 * must change in the other.
 */
#include "store/state_file.hpp"

#include "base/byte_order.hpp"
#include "store/store_state.hpp"
#include "surface/colour.hpp"

#include <array>
#include <charconv>
#include <cstdio>

namespace palmleaf {

namespace {

FixedText<24> numberText(int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of
    // room. It writes no NUL; the length comes from the end pointer.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return FixedText<24>({digits, static_cast<std::size_t>(end - digits)});
}

// A colour word as the state command shows it: 0x and six or more digits.
FixedText<24> colourText(uint32_t colour) {
    // 0xff becomes 0x0000ff, and a word above 24 bits keeps its extra digits, as in 0x1000000. If
    // snprintf fails, the negative length gives an empty text.
    char digits[24];
    const int length =
        std::snprintf(digits, sizeof digits, "0x%06x", static_cast<unsigned>(colour));
    return FixedText<24>({digits, static_cast<std::size_t>(length > 0 ? length : 0)});
}

// Notes the first fault the decoder finds; later ones are not kept.
void noteFault(StateLoadReport& report, StateFileKind kind, std::string_view field,
               std::string_view value = {}) {
    // Used doubles as "no fault yet" while decoding, so a kind other than Used means the place is
    // taken.
    if (report.fault.kind != StateFileKind::Used) {
        return;
    }
    report.fault.kind = kind;
    report.fault.detail.assign(field);
    if (!value.empty()) {
        report.fault.detail.push(' ');
        report.fault.detail.append(value);
    }
}

// Takes the fields of a state file one at a time, each whole or not at all.
class FieldReader {
  public:
    explicit FieldReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::size_t used() const { return used_; }

    // The next n bytes, or nullptr (nothing taken) when fewer remain.
    const uint8_t* take(std::size_t n) {
        // used_ never passes the size, so this subtraction cannot wrap, while a sum of used_ and a
        // large n could.
        if (bytes_.size() - used_ < n) {
            return nullptr;
        }
        const uint8_t* p = bytes_.data() + used_;
        used_ += n;
        return p;
    }
    // When fewer than four bytes remain, value keeps what it held and nothing is consumed; callers
    // must test the result before using it.
    bool int32(int32_t& value) {
        const uint8_t* p = take(4);
        if (p) {
            value = static_cast<int32_t>(readLittleEndian32(p));
        }
        return p != nullptr;
    }
    bool word(uint32_t& value) {
        const uint8_t* p = take(4);
        if (p) {
            value = readLittleEndian32(p);
        }
        return p != nullptr;
    }
    bool position(BookPosition& position) {
        const uint8_t* p = take(8);
        if (p) {
            position.record = static_cast<int32_t>(readLittleEndian32(p));
            position.offset = static_cast<int32_t>(readLittleEndian32(p + 4));
        }
        return p != nullptr;
    }
    // An indent no book can give is taken as 0, and rawIndent keeps it.
    bool snapshot(LayoutSnapshot& snapshot, int32_t& rawIndent) {
        const uint8_t* p = take(storedSnapshotSize);
        if (!p) {
            return false;
        }
        // The offsets follow the order of FieldWriter::snapshot: two words, four single bytes at 8
        // to 11, the indent at 12, two more words at 16 and 20, and the stack words from 24 on.
        auto at = [p](int offset) { return static_cast<int32_t>(readLittleEndian32(p + offset)); };
        snapshot.weight = at(0);
        snapshot.sizeChange = at(4);
        snapshot.spareFlag = p[8];
        snapshot.underline = p[9];
        snapshot.strikethrough = p[10];
        snapshot.italic = p[11];
        snapshot.indent = at(12);
        // Kept before the correction below, so that a caller can compare the two and note a fault
        // when they differ.
        rawIndent = snapshot.indent;
        // An indent no book can give would carry layout arithmetic past
        // 32 bits: it is taken as 0.
        if (snapshot.indent < 0 || snapshot.indent > maxSavedIndent) {
            snapshot.indent = 0;
        }
        snapshot.spareValue = at(16);
        snapshot.colour = at(20);
        RefinedStackWords words{};
        for (std::size_t i = 0; i < words.size(); ++i) {
            words[i] = at(24 + 4 * static_cast<int>(i));
        }
        snapshot.stacks = stacksFromWords(words);
        return true;
    }

  private:
    std::span<const uint8_t> bytes_;
    std::size_t used_ = 0;
};

// Puts the fields of a state file one after another; remembers whether
// everything fitted.
class FieldWriter {
  public:
    explicit FieldWriter(std::span<uint8_t> out) : out_(out) {}

    bool fitted() const { return fitted_; }
    std::size_t size() const { return used_; }

    uint8_t* put(std::size_t n) {
        // Once a field has not fitted, each later one is turned away too, even a smaller one that
        // would fit. Otherwise the output could continue after a gap with its fields shifted.
        if (!fitted_ || out_.size() - used_ < n) {
            fitted_ = false;
            return nullptr;
        }
        uint8_t* p = out_.data() + used_;
        used_ += n;
        return p;
    }
    // Negative values go out as their two's complement bits: -1 is written as four 0xff bytes, and
    // the cast in FieldReader::int32 brings back -1.
    void int32(int32_t value) { word(static_cast<uint32_t>(value)); }
    void word(uint32_t value) {
        if (uint8_t* p = put(4)) {
            writeLittleEndian32(p, value);
        }
    }
    void byte(uint8_t value) {
        if (uint8_t* p = put(1)) {
            *p = value;
        }
    }
    // Writes neither a length nor a closing NUL. A caller with text of varying size must put the
    // length first, as encodeStateFile does for bookmark names.
    void bytes(std::string_view text) {
        if (uint8_t* p = put(text.size())) {
            for (std::size_t i = 0; i < text.size(); ++i) {
                p[i] = static_cast<uint8_t>(text[i]);
            }
        }
    }
    void position(BookPosition position) {
        int32(position.record);
        int32(position.offset);
    }
    void snapshot(const LayoutSnapshot& snapshot) {
        int32(snapshot.weight);
        int32(snapshot.sizeChange);
        // These four flags are single bytes, strikethrough before italic, and fill the offsets 8
        // to 11 that FieldReader::snapshot picks out one by one.
        byte(snapshot.spareFlag);
        byte(snapshot.underline);
        byte(snapshot.strikethrough);
        byte(snapshot.italic);
        int32(snapshot.indent);
        int32(snapshot.spareValue);
        int32(snapshot.colour);
        for (int32_t word : storedWords(snapshot.stacks)) {
            int32(word);
        }
    }

  private:
    std::span<uint8_t> out_;
    std::size_t used_ = 0;
    bool fitted_ = true;
};

// Both ends count as shown. The same test guards the size read from a file and the one the shell
// gives as a default, and defaultFontSize stands in for a size that fails it.
bool isShownFontSize(int32_t size) {
    return size >= smallestFontSize && size <= largestFontSize;
}
bool isColumnCount(int32_t count) {
    return count >= 1 && count <= maxColumnCount;
}

// A typeface name as the reader stores it: at least one character and its
// NUL within the field, every character printable Latin-1 (one byte each,
// as the shells give names to the engine).
bool isTypefaceName(std::span<const uint8_t> field) {
    std::size_t length = 0;
    while (length < field.size() && field[length] != 0) {
        const uint8_t c = field[length];
        // Accepts 0x20 to 0x7e and 0xa0 to 0xff, leaving out the two ranges of control codes and
        // 0x7f.
        if (c < 0x20 || (c >= 0x7f && c < 0xa0)) {
            return false;
        }
        ++length;
    }
    // The loop stops at the first NUL, so bytes after it are not judged. Reaching the end of the
    // field means there was no NUL, and a NUL in the first byte means there is no name; both fail.
    return length > 0 && length < field.size();
}

// The first saved place that the text cannot hold, its field named.
bool findPlaceOutside(const StoredReading& reading, TextExtent extent, StateFileResult& result) {
    // Gives true each time, so that a caller can fill in the result and return in one step. The
    // detail reads like "pageStart [12, 80]": the record, then the offset in it.
    auto outside = [&result](std::string_view field, BookPosition p) {
        result.kind = StateFileKind::OutsideTheBook;
        result.detail.assign(field);
        result.detail.append(" [");
        result.detail.append(numberText(p.record));
        result.detail.append(", ");
        result.detail.append(numberText(p.offset));
        result.detail.push(']');
        return true;
    };
    const std::pair<std::string_view, BookPosition> pages[] = {
        {"pageStart", reading.pageStart},
        {"pageEnd", reading.pageEnd},
        {"previousPageStart", reading.previousPageStart}};
    for (const auto& [field, p] : pages) {
        // A page place may be unset, which is what setStateDefaults leaves, and passes then. The
        // bookmarks below get no such exception: each must lie in the text.
        if (!isNoPosition(p) && !isPlaceInText(extent, p)) {
            return outside(field, p);
        }
    }
    for (int32_t i = 0; i < reading.bookmarks.count(); ++i) {
        if (!isPlaceInText(extent, reading.bookmarks[i].position)) {
            FixedText<24> field("bookmark ");
            field.append(numberText(i));
            return outside(field, reading.bookmarks[i].position);
        }
    }
    return false;
}

// One bookmark record; false (the report says where) when the file ends
// inside it or its name length is unsound.
bool decodeBookmark(FieldReader& in, Bookmark& bookmark, StateLoadReport& report, int32_t index) {
    FixedText<63> field("bookmark ");
    field.append(numberText(index));
    int32_t indent = 0;
    int32_t length = 0;
    // Names the field the file ended inside. Once it is set, the later reads are skipped and
    // control falls to the shared ending at the bottom.
    std::string_view failed;
    if (!in.position(bookmark.position)) {
        failed = "bookmark position";
    } else if (!in.snapshot(bookmark.state, indent)) {
        failed = "bookmark state";
    } else if (indent != bookmark.state.indent) {
        // The snapshot was taken whole, so the fields after it are still in place and decoding
        // goes on; the fault noted here is what acceptStateFile later goes by.
        noteFault(report, StateFileKind::OutOfRange, field, "indent");
    }
    if (failed.empty() && !in.int32(length)) {
        failed = "bookmark name length";
    } else if (failed.empty() && (length < 0 || length > maxStoredNameLength)) {
        // The length is checked before it is used, because a negative one cast to size_t would ask
        // for an enormous number of bytes. Here the detail becomes, for example, "bookmark 3: name
        // length -1".
        report.end = StateLoadEnd::BadNameLength;
        report.stoppedAt = "bookmark name length";
        field.append(": name length ");
        field.append(numberText(length));
        noteFault(report, StateFileKind::DamagedBookmarks, field);
        return false;
    } else if (failed.empty()) {
        // A length of 0 takes no bytes and gives a bookmark with an empty name.
        if (const uint8_t* name = in.take(static_cast<std::size_t>(length))) {
            bookmark.name.assign(
                {reinterpret_cast<const char*>(name), static_cast<std::size_t>(length)});
            return true;
        }
        failed = "bookmark name";
    }
    report.end = StateLoadEnd::EndedEarly;
    report.stoppedAt = failed;
    return false;
}

// The bookmark list: its count, then that many records.
bool decodeBookmarks(StoredReading& state, FieldReader& in, StateLoadReport& report) {
    int32_t count = 0;
    if (!in.int32(count)) {
        report.end = StateLoadEnd::EndedEarly;
        report.stoppedAt = "bookmark count";
        return false;
    }
    // The count comes straight from the file, so it is bounded before the loop relies on it. A
    // count of 0 is sound and leads directly to the settings.
    if (count < 0 || count > maxStoredBookmarks) {
        report.end = StateLoadEnd::BadBookmarkCount;
        report.stoppedAt = "bookmark count";
        noteFault(report, StateFileKind::DamagedBookmarks, "bookmark count", numberText(count));
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        Bookmark bookmark;
        if (!decodeBookmark(in, bookmark, report, i)) {
            // With this index acceptStateFile can say which bookmark the file ended in; the index
            // counts from 0.
            report.stoppedBookmark = i;
            return false;
        }
        // Adds to whatever the list already holds, so it must be empty when decoding starts;
        // readStateFile sees to that through setStateDefaults. Bookmarks decoded before a later
        // failure stay in the list.
        state.bookmarks.push(bookmark);
    }
    return true;
}

// The settings after the bookmark list.
bool decodeSettings(StoredReading& state, FieldReader& in, StateLoadReport& report) {
    auto endedIn = [&report](std::string_view field) {
        report.end = StateLoadEnd::EndedEarly;
        report.stoppedAt = field;
        return false;
    };
    const uint8_t* p = in.take(storedFontNameSize);
    if (!p) {
        return endedIn("fontName");
    }
    state.fontName.assign(
        {reinterpret_cast<const char*>(p), static_cast<std::size_t>(storedFontNameSize)});
    // Judged on the raw field rather than on the assigned name, since the check has to find the
    // closing NUL within the field's own bytes.
    if (!isTypefaceName({p, static_cast<std::size_t>(storedFontNameSize)})) {
        noteFault(report, StateFileKind::FontNameNotText, "fontName");
    }
    p = in.take(1);
    if (!p) {
        return endedIn("joinLines");
    }
    state.joinLines = *p;
    // The value is stored as read and only a fault is noted; it is acceptStateFile that turns this
    // into a refusal. The two colours below are handled the same way.
    if (*p > 1) {
        noteFault(report, StateFileKind::OutOfRange, "joinLines", numberText(*p));
    }
    if (!in.word(state.backgroundColour)) {
        return endedIn("backgroundColour");
    }
    if (state.backgroundColour > 0xffffff) {
        noteFault(report, StateFileKind::OutOfRange, "backgroundColour",
                  colourText(state.backgroundColour));
    }
    if (!in.word(state.textColour)) {
        return endedIn("textColour");
    }
    if (state.textColour > 0xffffff) {
        noteFault(report, StateFileKind::OutOfRange, "textColour", colourText(state.textColour));
    }
    int32_t value = 0;
    if (!in.int32(value)) {
        return endedIn("columnCount");
    }
    if (!isColumnCount(value)) {
        noteFault(report, StateFileKind::OutOfRange, "columnCount", numberText(value));
    }
    // Unlike the colours, a column count out of range is also replaced: 0 is noted as a fault and
    // stored as 1, so the reading never holds a count from a file that isColumnCount turns down.
    state.columnCount = isColumnCount(value) ? value : 1;
    if (!in.int32(value)) {
        return endedIn("charsetCode");
    }
    // Only the low 16 bits count. The writer widens the code to 32 bits, so -1 is stored as
    // 0xffffffff and comes back as -1, while 0x00010001 would give 1 with no fault noted.
    state.charsetCode = static_cast<int16_t>(static_cast<uint16_t>(value & 0xffff));
    return true;
}

// The head: format number (current form), the three positions, the font
// size, the dropped bytes (earlier form) and the three page states.
bool decodeHead(StoredReading& state, std::span<const uint8_t> bytes, FieldReader& in,
                StateLoadReport& report) {
    auto endedIn = [&report](std::string_view field) {
        report.end = StateLoadEnd::EndedEarly;
        report.stoppedAt = field;
        return false;
    };
    int32_t format = 0;
    if (!in.int32(format)) {
        return endedIn("format");
    }
    // The first word settles which form is read. If it is not the format number, those four bytes
    // belong to pageStart, so the reading starts over from the first byte, and report.format stays
    // unset for the later tests.
    if (format == stateFormatNumber) {
        report.format = stateFormatNumber;
    } else {
        in = FieldReader(bytes); // the earlier form has no format number
    }
    if (!in.position(state.pageStart)) {
        return endedIn("pageStart");
    }
    if (!in.position(state.pageEnd)) {
        return endedIn("pageEnd");
    }
    if (!in.position(state.previousPageStart)) {
        return endedIn("previousPageStart");
    }
    int32_t size = 0;
    if (!in.int32(size)) {
        return endedIn("fontSize");
    }
    if (!isShownFontSize(size)) {
        noteFault(report, StateFileKind::OutOfRange, "fontSize", numberText(size));
    }
    // An unusable size is replaced as well as noted, so a caller that looks at the reading despite
    // the fault still finds a size that can be shown.
    state.fontSize = isShownFontSize(size) ? size : defaultFontSize;
    // Steps over five bytes that only the earlier form has here; their values are not used.
    // Without this the three page states would be read five bytes too early.
    if (report.format != stateFormatNumber && !in.take(5)) {
        return endedIn("earlier-form head");
    }
    // The page states are stored with the previous page first, while the three positions above are
    // stored with it last. encodeStateFile writes both in these same orders.
    const std::pair<std::string_view, LayoutSnapshot*> snapshots[] = {
        {"previousPageStartState", &state.previousPageStartState},
        {"pageStartState", &state.pageStartState},
        {"pageEndState", &state.pageEndState}};
    for (const auto& [field, snapshot] : snapshots) {
        int32_t indent = 0;
        if (!in.snapshot(*snapshot, indent)) {
            return endedIn(field);
        }
        if (indent != snapshot->indent) {
            noteFault(report, StateFileKind::OutOfRange, field, "indent");
        }
    }
    return true;
}

} // namespace

bool statePathFor(std::string_view bookPath, FixedText<maxStatePath>& statePath) {
    // A book path longer than maxBookPath is refused even if it would fit in statePath. On failure
    // statePath is emptied, so no cut path is left to be used by mistake.
    if (!copyWholePath(bookPath, statePath) || bookPath.size() > maxBookPath) {
        statePath.clear();
        return false;
    }
    std::size_t slash = bookPath.rfind('/');
    std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t dot = bookPath.rfind('.');
    // A dot counts only within the file name: "/books/a.b/story.prc" and "/books/a.b/story" both
    // give "/books/a.b/story.qvn", since the dot of the folder comes before nameStart.
    if (dot != std::string_view::npos && dot >= nameStart) {
        statePath.truncate(dot);
    }
    statePath.append(".qvn");
    return true;
}

// Must run before decodeStateFile fills the same object, because decoding appends to the bookmark
// list and, where a file ends early, leaves the remaining fields as they were.
void setStateDefaults(StoredReading& state, const ReadingDefaults& defaults) {
    state.pageStart = noPosition();
    state.pageEnd = noPosition();
    state.previousPageStart = noPosition();
    state.fontSize = isShownFontSize(defaults.fontSize) ? defaults.fontSize : defaultFontSize;
    resetSnapshot(state.previousPageStartState);
    resetSnapshot(state.pageStartState);
    resetSnapshot(state.pageEndState);
    state.bookmarks.clear();
    state.joinLines = 1;
    // The shell's colours for new books, unless they cannot be read together.
    const PageColours colours = legiblePageColours(defaults.textColour, defaults.backgroundColour);
    state.backgroundColour = colours.background;
    state.textColour = colours.text;
    // With no default typeface given, the name already in state is kept, so it carries over from
    // one book to the next.
    if (!defaults.fontName.empty()) {
        state.fontName = defaults.fontName;
    }
    state.columnCount = 1;
    state.charsetCode = 0;
}

FixedText<255> stateFileResultText(const StateFileResult& result) {
    std::string_view words;
    switch (result.kind) {
    case StateFileKind::Used:
    case StateFileKind::Absent:
        // Nothing needs saying for a file that was used or was not there, so callers can take an
        // empty text as "no message".
        return {};
    case StateFileKind::Folder:
        words = "it is a folder";
        break;
    case StateFileKind::NotAFile:
        words = "it is not a regular file (a device, a pipe or a socket)";
        break;
    case StateFileKind::Unreadable:
        words = "it cannot be read";
        break;
    case StateFileKind::Empty:
        words = "it is empty";
        break;
    case StateFileKind::TooLong:
        words = "it is longer than any reading-state file";
        break;
    case StateFileKind::UnknownFormat:
        words = "its format number is not one palmleaf reads";
        break;
    case StateFileKind::EndedEarly:
        words = "it ends early";
        break;
    case StateFileKind::DamagedBookmarks:
        words = "its bookmark list is damaged";
        break;
    case StateFileKind::OutOfRange:
        words = "it holds a value palmleaf never writes";
        break;
    case StateFileKind::FontNameNotText:
        words = "its typeface name is not printable text";
        break;
    case StateFileKind::OutsideTheBook:
        words = "it holds a place outside the book";
        break;
    case StateFileKind::UnreadableColours:
        words = "its text and background colours are too close to be read";
        break;
    }
    FixedText<255> text(words);
    // The detail follows in brackets, as in "it holds a value palmleaf never writes (columnCount
    // 0)".
    if (!result.detail.empty()) {
        text.append(" (");
        text.append(result.detail);
        text.push(')');
    }
    return text;
}

bool isPlaceInText(TextExtent extent, BookPosition p) {
    // A book's record list holds at most 65535 records after the first.
    const int32_t records = extent.textRecordCount >= 0 ? extent.textRecordCount : 65535;
    // A negative textRecordCount means the count is not known, and the limit above then applies.
    // Offsets run from 0 to maxRecordText - 1, whatever the real length of the record is.
    if (p.record < 0 || p.offset < 0 || p.offset >= maxRecordText) {
        return false;
    }
    // The place just after the last record is allowed as the end of the text: with 10 records, [9,
    // 80] and [10, 0] are inside, [10, 1] is not.
    return p.record < records || (p.record == records && p.offset == 0);
}

bool decodeStateFile(StoredReading& state, std::span<const uint8_t> bytes,
                     StateLoadReport& report) {
    report = StateLoadReport{};
    FieldReader in(bytes);
    // The parts are decoded in file order and the first that fails stops the rest. True means only
    // that each field was there: a value out of range leaves its mark in report.fault and does not
    // stop decoding, so callers must look at both.
    bool complete = decodeHead(state, bytes, in, report) && decodeBookmarks(state, in, report) &&
                    decodeSettings(state, in, report);
    if (complete) {
        report.end = StateLoadEnd::Complete;
        report.stoppedAt = {};
    }
    report.bytesUsed = static_cast<int64_t>(in.used());
    return complete;
}

// Writes the current form only, in the order the decode functions read it. The result is the
// number of bytes used, or 0 when out is too small; out may then hold the beginning of a file and
// must not be saved.
int32_t encodeStateFile(const StoredReading& state, std::span<uint8_t> out) {
    FieldWriter w(out);
    w.int32(stateFormatNumber);
    w.position(state.pageStart);
    w.position(state.pageEnd);
    w.position(state.previousPageStart);
    w.int32(state.fontSize);
    w.snapshot(state.previousPageStartState);
    w.snapshot(state.pageStartState);
    w.snapshot(state.pageEndState);
    w.int32(state.bookmarks.count());
    for (const Bookmark& bookmark : state.bookmarks) {
        w.position(bookmark.position);
        w.snapshot(bookmark.state);
        w.int32(static_cast<int32_t>(bookmark.name.size()));
        w.bytes(bookmark.name.view());
    }
    // The name fills a field of fixed size: it is cut to one byte less than the field and the rest
    // is zeroed, so a NUL always closes it, as isTypefaceName demands.
    if (uint8_t* name = w.put(storedFontNameSize)) {
        std::string_view text = state.fontName.view();
        for (int32_t i = 0; i < storedFontNameSize; ++i) {
            name[i] = i < static_cast<int32_t>(text.size()) && i < storedFontNameSize - 1
                          ? static_cast<uint8_t>(text[static_cast<std::size_t>(i)])
                          : 0;
        }
    }
    w.byte(state.joinLines);
    w.word(state.backgroundColour);
    w.word(state.textColour);
    w.int32(state.columnCount);
    w.int32(state.charsetCode);
    return w.fitted() ? static_cast<int32_t>(w.size()) : 0;
}

StateFileResult acceptStateFile(int64_t fileSize, std::span<const uint8_t> bytes,
                                StoredReading& reading, StateLoadReport& report,
                                TextExtent extent) {
    report = StateLoadReport{};
    if (fileSize == 0) {
        return makeStateFileResult(StateFileKind::Empty);
    }
    // Judged by the size of the file, not of bytes: readOpenStateFile reads at most
    // maxStateFileSize, so a longer file would otherwise look like one of just that length.
    if (fileSize > maxStateFileSize) {
        FixedText<63> size(numberText(fileSize));
        size.append(" bytes");
        return makeStateFileResult(StateFileKind::TooLong, size);
    }
    const bool whole = decodeStateFile(reading, bytes, report);
    // A fault noted while decoding takes precedence: a file with a bad font size that also ends
    // early is reported for the font size.
    StateFileResult result = report.fault;
    if (result.kind == StateFileKind::Used && report.end == StateLoadEnd::EndedEarly) {
        // The reader writes a whole file in one step: a short one was cut
        // or damaged, and what it holds cannot be trusted to be in place.
        result.kind = StateFileKind::EndedEarly;
        result.detail.assign("inside ");
        if (report.stoppedBookmark >= 0) { // "bookmark 1: state"
            // Drops the leading word "bookmark", since the number has to follow it: "bookmark name
            // length" in bookmark 1 becomes "bookmark 1: name length". A file that ends in the
            // bookmark count has no such index and keeps its field name as it is.
            const std::string_view part = report.stoppedAt.substr(report.stoppedAt.find(' ') + 1);
            result.detail.append("bookmark ");
            result.detail.append(numberText(report.stoppedBookmark));
            result.detail.append(": ");
            result.detail.append(part);
        } else {
            result.detail.append(report.stoppedAt);
        }
        result.detail.append(", after ");
        result.detail.append(numberText(report.bytesUsed));
        result.detail.append(" bytes");
    }
    // The result is still Used here only if the file was decoded whole, so each place and both
    // colours have been read. findPlaceOutside fills in the result itself when it finds one, and
    // the colours are then not looked at.
    if (result.kind == StateFileKind::Used && !findPlaceOutside(reading, extent, result) &&
        !areLegibleTogether(reading.textColour, reading.backgroundColour)) {
        result.kind = StateFileKind::UnreadableColours;
        result.detail.assign(colourText(reading.textColour));
        result.detail.append(" on ");
        result.detail.append(colourText(reading.backgroundColour));
    }
    // The earlier form has no number to tell it by: a file without 21 is
    // taken as one only where it reads whole and sound, so that a current
    // file with its number changed is not read with its fields shifted.
    if (report.format != stateFormatNumber && (!whole || result.kind != StateFileKind::Used)) {
        // Replaces whatever was found above, as those findings rest on a layout the file may not
        // have. A file of three bytes, for example, ends as "format unknown" and not as one that
        // ends early.
        FixedText<63> number("format ");
        number.append(bytes.size() >= 4
                          ? numberText(static_cast<int32_t>(readLittleEndian32(bytes.data())))
                          : FixedText<24>("unknown"));
        return makeStateFileResult(StateFileKind::UnknownFormat, number);
    }
    return result;
}

namespace {

// A missing file maps to Absent, for which stateFileResultText has no words; the other faults each
// lead to a message. None maps to Used, although the contents have not been judged yet.
StateFileResult resultOfFault(FileFault fault) {
    switch (fault) {
    case FileFault::None:
        return makeStateFileResult(StateFileKind::Used);
    case FileFault::Missing:
        return makeStateFileResult(StateFileKind::Absent);
    case FileFault::Folder:
        return makeStateFileResult(StateFileKind::Folder);
    case FileFault::NotAFile:
        return makeStateFileResult(StateFileKind::NotAFile);
    case FileFault::NoPermission:
        return makeStateFileResult(StateFileKind::Unreadable, "no permission");
    case FileFault::Unreadable:
        break;
    }
    return makeStateFileResult(StateFileKind::Unreadable);
}

} // namespace

// On success the file stays open in state.stateFile, and Used means just that it could be opened.
// readOpenStateFile must follow, both to judge the contents and to close it.
StateFileResult openStateFileAt(StateFileState& state, std::string_view path) {
    FixedText<maxStatePath> whole;
    if (!copyWholePath(path, whole)) {
        return makeStateFileResult(StateFileKind::Absent);
    }
    return resultOfFault(state.stateFile.openRegularFile(whole.c_str()));
}

StateFileResult openStateForReading(StateFileState& state, std::string_view bookPath,
                                    std::string_view statePath) {
    FixedText<maxStatePath> path;
    FixedText<maxBookPath> book;
    int64_t stateTime = 0;
    int64_t bookTime = 0;
    // All of these must succeed before anything is opened. If either path cannot be copied whole
    // or either time cannot be read, the state file counts as absent and the defaults stand.
    if (!copyWholePath(statePath, path) || !copyWholePath(bookPath, book) ||
        !fileModificationTime(path.c_str(), stateTime) ||
        !fileModificationTime(book.c_str(), bookTime)) {
        return makeStateFileResult(StateFileKind::Absent);
    }
    // Something other than a file stands where the state file belongs,
    // whatever its age: said, and never opened in a way that could wait.
    if (const PathKind kind = pathKind(path.c_str());
        kind == PathKind::Folder || kind == PathKind::Special) {
        return makeStateFileResult(kind == PathKind::Folder ? StateFileKind::Folder
                                                            : StateFileKind::NotAFile);
    }
    // The state file must be strictly newer than the book: with both at time 100 it is passed
    // over, with 101 against 100 it is opened.
    if (stateTime <= bookTime) {
        return makeStateFileResult(StateFileKind::Absent);
    }
    return openStateFileAt(state, path.view());
}

StateFileResult readOpenStateFile(StateFileState& state, StoredReading& reading,
                                  StateLoadReport& report, TextExtent extent) {
    std::array<uint8_t, maxStateFileSize> bytes;
    const int64_t fileSize = state.stateFile.size();
    int64_t length = state.stateFile.readAt(0, bytes.data(), maxStateFileSize);
    // Closed before the results are tested, so the file does not stay open on any way out. The
    // size has to be asked for before this.
    state.stateFile.close();
    if (fileSize < 0 || length < 0) {
        report = StateLoadReport{};
        return makeStateFileResult(StateFileKind::Unreadable);
    }
    return acceptStateFile(fileSize,
                           std::span<const uint8_t>(bytes.data(), static_cast<std::size_t>(length)),
                           reading, report, extent);
}

StateFileResult readStateFile(StateFileState& state, std::string_view bookPath,
                              std::string_view statePath, TextExtent extent,
                              StoredReading& reading) {
    setStateDefaults(reading, state.readingDefaults);
    // Clears what a previous book may have left. damagedFile means something only while this flag
    // is set.
    state.damagedFileWaiting = false;
    StateFileResult result = openStateForReading(state, bookPath, statePath);
    if (result.kind == StateFileKind::Used) {
        FileIdentity identity;
        // The identity is taken from the open file, before readOpenStateFile closes it, so it
        // belongs to the very file whose contents are judged and not to one that takes over the
        // path later.
        const bool identified = fileIdentity(state.stateFile, identity);
        const StoredReading defaults = reading; // the typeface the last book left too
        StateLoadReport report;
        result = readOpenStateFile(state, reading, report, extent);
        if (isRefused(result)) {
            // Decoding writes straight into reading, so a refused file may have changed part of
            // it; the saved copy undoes that as a whole.
            reading = defaults;
            // Without an identity the file could not be recognised again, so it is not marked as
            // waiting. A file refused for a reason that isDamaged does not count is not marked
            // either.
            state.damagedFileWaiting = identified && isDamaged(result);
            state.damagedFile = identity;
        }
    }
    state.stateFileResult = result;
    return result;
}

namespace {

// Moves the damaged file readStateFile refused out of the way, when
// statePath still names that very file: one written there since is sound
// and stays. False when it names it and it cannot be moved.
bool moveDamagedFileAside(StateFileState& state, const FixedText<maxStatePath>& path) {
    FileIdentity there;
    // There is nothing to move when no damaged file is waiting, when the path names no file that
    // can be identified, or when another file now stands there. Each of these lets the write go
    // ahead.
    if (!state.damagedFileWaiting || !fileIdentity(path.c_str(), there) ||
        !(there == state.damagedFile)) {
        return true;
    }
    FixedText<maxDamagedPath> aside(path.view());
    aside.append(damagedSuffix);
    if (!renameFile(path.c_str(), aside.c_str())) {
        return false;
    }
    // Cleared only after the rename has worked, so a failed move is tried again at the next save
    // and a finished one is not repeated.
    state.damagedFileWaiting = false;
    return true;
}

} // namespace

bool writeStateFile(StateFileState& state, const StoredReading& reading,
                    std::string_view statePath) {
    FixedText<maxStatePath> path;
    if (!copyWholePath(statePath, path)) {
        return false;
    }
    // A pipe, a device or a folder is never written through nor replaced.
    if (const PathKind kind = pathKind(path.c_str());
        kind == PathKind::Folder || kind == PathKind::Special) {
        return false;
    }
    // This has to come before the replacement is committed, which would otherwise put the new file
    // in place of the damaged one and lose its contents.
    if (!moveDamagedFileAside(state, path)) {
        return false; // its place is not overwritten blindly
    }
    std::array<uint8_t, maxStateFileSize> bytes;
    const int32_t size = encodeStateFile(reading, bytes);
    ReplacementFile replacement;
    // A size of 0 means the reading did not fit, and no replacement is opened then.
    if (size == 0 || !replacement.open(path.c_str())) {
        return false;
    }
    const std::span<const uint8_t> content(bytes.data(), static_cast<std::size_t>(size));
    // When a sink is set, its write function is handed the open replacement file and does the
    // writing in place of writeAll. Its answer decides in the same way whether the replacement is
    // committed.
    const StateWriteSink& sink = state.stateWriteSink;
    const bool written = sink.write ? sink.write(sink.context, replacement.file(), content)
                                    : replacement.file().writeAll(content.data(), size);
    if (!written || !replacement.commit()) {
        return false; // the replacement removes its temporary file
    }
    return true;
}

} // namespace palmleaf
