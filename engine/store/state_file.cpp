#include "store/state_file.hpp"

#include "base/byte_order.hpp"
#include "store/store_state.hpp"

#include <array>

namespace palmleaf {

namespace {

// Takes the fields of a state file one at a time, each whole or not at all.
class FieldReader {
  public:
    explicit FieldReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::size_t used() const { return used_; }

    // The next n bytes, or nullptr (nothing taken) when fewer remain.
    const uint8_t* take(std::size_t n) {
        if (bytes_.size() - used_ < n) {
            return nullptr;
        }
        const uint8_t* p = bytes_.data() + used_;
        used_ += n;
        return p;
    }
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
    bool snapshot(LayoutSnapshot& snapshot) {
        const uint8_t* p = take(storedSnapshotSize);
        if (!p) {
            return false;
        }
        auto at = [p](int offset) { return static_cast<int32_t>(readLittleEndian32(p + offset)); };
        snapshot.weight = at(0);
        snapshot.sizeChange = at(4);
        snapshot.spareFlag = p[8];
        snapshot.underline = p[9];
        snapshot.strikethrough = p[10];
        snapshot.italic = p[11];
        snapshot.indent = at(12);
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
        if (!fitted_ || out_.size() - used_ < n) {
            fitted_ = false;
            return nullptr;
        }
        uint8_t* p = out_.data() + used_;
        used_ += n;
        return p;
    }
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

bool isShownFontSize(int32_t size) {
    return size >= smallestFontSize && size <= largestFontSize;
}
bool isColumnCount(int32_t count) {
    return count >= 1 && count <= maxColumnCount;
}

// One bookmark record; false (the report says where) when the file ends
// inside it or its name length is unsound.
bool decodeBookmark(FieldReader& in, Bookmark& bookmark, StateLoadReport& report) {
    int32_t length = 0;
    std::string_view failed;
    if (!in.position(bookmark.position)) {
        failed = "bookmark position";
    } else if (!in.snapshot(bookmark.state)) {
        failed = "bookmark state";
    } else if (!in.int32(length)) {
        failed = "bookmark name length";
    } else if (length < 0 || length > maxStoredNameLength) {
        report.end = StateLoadEnd::BadNameLength;
        report.stoppedAt = "bookmark name length";
        return false;
    } else if (const uint8_t* name = in.take(static_cast<std::size_t>(length))) {
        bookmark.name.assign(
            {reinterpret_cast<const char*>(name), static_cast<std::size_t>(length)});
        return true;
    } else {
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
    if (count < 0 || count > maxStoredBookmarks) {
        report.end = StateLoadEnd::BadBookmarkCount;
        report.stoppedAt = "bookmark count";
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        Bookmark bookmark;
        if (!decodeBookmark(in, bookmark, report)) {
            report.stoppedBookmark = i;
            return false;
        }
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
    p = in.take(1);
    if (!p) {
        return endedIn("joinLines");
    }
    state.joinLines = *p;
    if (!in.word(state.backgroundColour)) {
        return endedIn("backgroundColour");
    }
    if (!in.word(state.textColour)) {
        return endedIn("textColour");
    }
    int32_t value = 0;
    if (!in.int32(value)) {
        return endedIn("columnCount");
    }
    state.columnCount = isColumnCount(value) ? value : 1;
    if (!in.int32(value)) {
        return endedIn("charsetCode");
    }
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
    state.fontSize = isShownFontSize(size) ? size : defaultFontSize;
    if (report.format != stateFormatNumber && !in.take(5)) {
        return endedIn("earlier-form head");
    }
    if (!in.snapshot(state.previousPageStartState)) {
        return endedIn("previousPageStartState");
    }
    if (!in.snapshot(state.pageStartState)) {
        return endedIn("pageStartState");
    }
    if (!in.snapshot(state.pageEndState)) {
        return endedIn("pageEndState");
    }
    return true;
}

} // namespace

bool statePathFor(std::string_view bookPath, FixedText<maxStatePath>& statePath) {
    if (!copyWholePath(bookPath, statePath) || bookPath.size() > maxBookPath) {
        statePath.clear();
        return false;
    }
    std::size_t slash = bookPath.rfind('/');
    std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t dot = bookPath.rfind('.');
    if (dot != std::string_view::npos && dot >= nameStart) {
        statePath.truncate(dot);
    }
    statePath.append(".qvn");
    return true;
}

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
    state.backgroundColour = defaults.backgroundColour;
    state.textColour = defaults.textColour;
    if (!defaults.fontName.empty()) {
        state.fontName = defaults.fontName;
    }
    state.columnCount = 1;
    state.charsetCode = 0;
}

bool decodeStateFile(StoredReading& state, std::span<const uint8_t> bytes,
                     StateLoadReport& report) {
    report = StateLoadReport{};
    FieldReader in(bytes);
    bool complete = decodeHead(state, bytes, in, report) && decodeBookmarks(state, in, report) &&
                    decodeSettings(state, in, report);
    if (complete) {
        report.end = StateLoadEnd::Complete;
        report.stoppedAt = {};
    }
    report.bytesUsed = static_cast<int64_t>(in.used());
    return complete;
}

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

bool openStateForReading(StateFileState& state, std::string_view bookPath,
                         std::string_view statePath) {
    FixedText<maxStatePath> path;
    FixedText<maxBookPath> book;
    int64_t stateTime = 0;
    int64_t bookTime = 0;
    if (!copyWholePath(statePath, path) || !copyWholePath(bookPath, book) ||
        !fileModificationTime(path.c_str(), stateTime) ||
        !fileModificationTime(book.c_str(), bookTime) || stateTime <= bookTime) {
        return false;
    }
    return state.stateFile.openForReading(path.c_str());
}

bool readOpenStateFile(StateFileState& state, StoredReading& reading, StateLoadReport& report) {
    std::array<uint8_t, maxStateFileSize> bytes;
    int64_t length = state.stateFile.readAt(0, bytes.data(), maxStateFileSize);
    state.stateFile.close();
    if (length < 0) {
        length = 0;
    }
    return decodeStateFile(
        reading, std::span<const uint8_t>(bytes.data(), static_cast<std::size_t>(length)), report);
}

bool readStateFile(StateFileState& state, std::string_view bookPath, std::string_view statePath,
                   StoredReading& reading) {
    setStateDefaults(reading, state.readingDefaults);
    if (!openStateForReading(state, bookPath, statePath)) {
        return false;
    }
    StateLoadReport report;
    return readOpenStateFile(state, reading, report);
}

bool writeStateFile(StateFileState& state, const StoredReading& reading,
                    std::string_view statePath) {
    FixedText<maxStatePath> path;
    if (!copyWholePath(statePath, path)) {
        return false;
    }
    std::array<uint8_t, maxStateFileSize> bytes;
    const int32_t size = encodeStateFile(reading, bytes);
    ReplacementFile replacement;
    if (size == 0 || !replacement.open(path.c_str())) {
        return false;
    }
    const std::span<const uint8_t> content(bytes.data(), static_cast<std::size_t>(size));
    const StateWriteSink& sink = state.stateWriteSink;
    const bool written = sink.write ? sink.write(sink.context, replacement.file(), content)
                                    : replacement.file().writeAll(content.data(), size);
    if (!written || !replacement.commit()) {
        return false; // the replacement removes its temporary file
    }
    return true;
}

} // namespace palmleaf
