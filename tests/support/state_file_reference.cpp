/*
 * Builds the bytes of a state file from a fixed set of values, and puts the same values into a
 * ReaderState, so that a test can compare the two. HandFile appends the fields one after another,
 * and file() alone decides their order and the differences between the two forms. The values come
 * from the struct's defaults, referenceSnapshot and the constructor. A field added to file() needs
 * its counterpart in install(), or the two no longer describe one state.
 */
#include "support/state_file_reference.hpp"

#include "reader_state.hpp"

namespace palmleaf::test {

namespace {

// A state file put together by hand from the documented layout, field by
// field, independently of the engine's encoder.
class HandFile {
  public:
    // Lowest byte first: 21 becomes 15 00 00 00 in hex.
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u8(uint8_t v) { bytes.push_back(v); }
    void text(std::string_view s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
    void position(BookPosition p) {
        i32(p.record);
        i32(p.offset);
    }
    void snapshot(const LayoutSnapshot& s) {
        i32(s.weight);
        i32(s.sizeChange);
        u8(s.spareFlag);
        u8(s.underline);
        u8(s.strikethrough);
        u8(s.italic);
        i32(s.indent);
        i32(s.spareValue);
        i32(s.colour);
        // The stacks go out as the words storedWords gives, in its order, straight after the
        // colour.
        for (int32_t word : storedWords(s.stacks)) {
            i32(word);
        }
    }
    std::vector<uint8_t> bytes;
};

} // namespace

// Seed 2, for example, gives weight 303, sizeChange 2, indent 42 and stack words 2001, 2002 and so
// on; the factor of 1000 keeps the words of different seeds apart.
LayoutSnapshot referenceSnapshot(int32_t seed) {
    LayoutSnapshot s;
    s.weight = 301 + seed;
    s.sizeChange = 4 - seed;
    s.spareFlag = static_cast<uint8_t>(7 + seed);
    s.underline = 1;
    s.strikethrough = static_cast<uint8_t>(seed & 1);
    s.italic = 1;
    s.indent = 40 + seed;
    s.spareValue = -3 - seed;
    s.colour = 0x00ff00 + seed;
    RefinedStackWords words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = seed * 1000 + static_cast<int32_t>(i) + 1;
    }
    s.stacks = stacksFromWords(words);
    return s;
}

StateFileReference::StateFileReference() {
    Bookmark a;
    a.name.assign("Chapter one...");
    a.position = {0, 10};
    a.state = referenceSnapshot(4);
    Bookmark b; // an empty name is stored as length 0
    b.position = {3, 4};
    b.state = referenceSnapshot(5);
    bookmarks = {a, b};
}

std::vector<uint8_t> StateFileReference::file(bool earlier) const {
    HandFile f;
    // The current form opens with the number 21; the earlier one starts directly with the page
    // positions.
    if (!earlier) {
        f.i32(21);
    }
    f.position(pageStart);
    f.position(pageEnd);
    f.position(previousPageStart);
    f.i32(fontSize);
    if (earlier) {
        f.u8(0xaa); // the earlier form's dropped byte and word
        f.u32(0xdeadbeef);
    }
    f.snapshot(previousState);
    f.snapshot(startState);
    f.snapshot(endState);
    f.i32(static_cast<int32_t>(bookmarks.size()));
    for (const Bookmark& b : bookmarks) {
        f.position(b.position);
        f.snapshot(b.state);
        // The name has no terminator, so its length must come first; the nameless bookmark writes
        // four zero bytes and no text.
        f.i32(static_cast<int32_t>(b.name.size()));
        f.text(b.name.view());
    }
    std::string name = fontName;
    // The font name fills a fixed 32 bytes: "Courier New" is 11 characters followed by 21 zeros.
    name.resize(32, '\0');
    f.text(name);
    f.u8(joinLines);
    f.u32(background);
    f.u32(textColour);
    f.i32(columns);
    // The 16-bit charset is widened to four bytes, so 258 is written as 02 01 00 00.
    f.i32(charset);
    return f.bytes;
}

void StateFileReference::install(ReaderState& state) const {
    state.pageStart = pageStart;
    state.pageEnd = pageEnd;
    state.previousPageStart = previousPageStart;
    state.fontSize = fontSize;
    state.previousPageStartState = previousState;
    state.pageStartState = startState;
    state.pageEndState = endState;
    // Cleared first, so that bookmarks already in state do not mix with the reference ones.
    state.bookmarks.clear();
    for (const Bookmark& b : bookmarks) {
        state.bookmarks.push(b);
    }
    state.fontName.assign(fontName);
    state.joinLines = joinLines;
    state.backgroundColour = background;
    state.textColour = textColour;
    state.columnCount = columns;
    state.charsetCode = charset;
}

} // namespace palmleaf::test
