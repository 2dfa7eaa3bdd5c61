/*
 * Maps charset codes, labels and single bytes to encodings and characters, and finds where
 * characters begin and end in text kept as bytes. The general boundary functions near the end
 * choose by encoding: UTF-8 goes through decodeUtf8, the double-byte pages through
 * doubleByteLength and their byte ranges, and the rest take one byte per character. Stepping back,
 * cutting and counting rest on those same forward rules, so they agree on where a character
 * starts. Nothing here keeps state of its own: the characters of a code page live in the caller's
 * TextEncodingState, where setCodePageCharacters must put them before eightBitCharacter and
 * eightBitByte can use them.
 */
#include "base/text_encoding.hpp"

#include <algorithm>

namespace palmleaf {

// The rows do not follow the order of the enum (Utf8 is first here, second there), so a row is
// found by searching and not by indexing with the enum value. The codes are what state files hold:
// renumbering a row would change what an already saved choice means.
const std::array<EncodingDescription, textEncodingCount> encodingTable{{
    {TextEncoding::Utf8, 1, "UTF-8", "Unicode (UTF-8)", "UTF-8"},
    {TextEncoding::Windows1252, 2, "Windows-1252", "Western (Windows-1252)", "windows-1252"},
    {TextEncoding::Windows1250, 3, "Windows-1250", "Central European (Windows-1250)",
     "windows-1250"},
    {TextEncoding::Windows1251, 4, "Windows-1251", "Cyrillic (Windows-1251)", "windows-1251"},
    {TextEncoding::Windows1253, 5, "Windows-1253", "Greek (Windows-1253)", "windows-1253"},
    {TextEncoding::Windows1254, 6, "Windows-1254", "Turkish (Windows-1254)", "windows-1254"},
    {TextEncoding::Windows1257, 7, "Windows-1257", "Baltic (Windows-1257)", "windows-1257"},
    {TextEncoding::Koi8R, 8, "KOI8-R", "Cyrillic (KOI8-R)", "KOI8-R"},
    {TextEncoding::ShiftJis, 9, "Shift-JIS", "Japanese (Shift-JIS)", "Shift_JIS"},
    {TextEncoding::Gb18030, 10, "GB18030", "Chinese Simplified (GB18030)", "GB18030"},
    {TextEncoding::Big5, 11, "Big5", "Chinese Traditional (Big5)", "Big5"},
    {TextEncoding::EucKr, 12, "EUC-KR", "Korean (EUC-KR)", "EUC-KR"},
}};

// Searches by value and returns a reference into the static table, so the result stays valid for
// the whole run.
const EncodingDescription& describeEncoding(TextEncoding encoding) {
    for (const EncodingDescription& row : encodingTable) {
        if (row.encoding == encoding) {
            return row;
        }
    }
    // Row 1 is Windows-1252, the same encoding a default BookEncoding has; moving that row would
    // change this fallback.
    return encodingTable[1]; // not reached: every encoding has its row
}

// Automatic (0), the high-byte codes (100 and more) and unknown values match no row, so all of
// them give nothing; a caller that must tell them apart has to look at the code itself.
std::optional<TextEncoding> chosenEncoding(int16_t charsetCode) {
    for (const EncodingDescription& row : encodingTable) {
        if (row.charsetCode == charsetCode) {
            return row.encoding;
        }
    }
    return std::nullopt;
}

int16_t charsetCodeFor(TextEncoding encoding) {
    return describeEncoding(encoding).charsetCode;
}

std::string_view sourceName(EncodingSource source) {
    switch (source) {
    case EncodingSource::Detected:
        return "detected";
    case EncodingSource::Declared:
        return "declared";
    case EncodingSource::Chosen:
        return "chosen";
    // Leaves the switch instead of returning, so that a value outside the enum also ends at a
    // return.
    case EncodingSource::Default:
        break;
    }
    return "default";
}

// The longest result is a 12-character name with an 8-character source, as in "Windows-1252
// (detected)": 23 characters, well inside the 40.
FixedText<40> describeBookEncoding(BookEncoding encoding) {
    FixedText<40> text(describeEncoding(encoding.encoding).name);
    text.append(" (");
    text.append(sourceName(encoding.source));
    text.append(")");
    return text;
}

namespace {

// Works on ASCII letters alone and does not depend on the locale: "A" (65) becomes "a" (97), and
// bytes above 127 pass unchanged.
constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Lower case, with blanks, quotes, "-" and "_" left out, so that "UTF-8",
// "utf8" and "Windows_1252" meet their rows.
FixedText<24> labelKey(std::string_view label) {
    FixedText<24> key;
    // The limit applies to the label as given, before anything is left out. An empty key is the
    // sign for "no label", which encodingForLabel turns into nothing.
    if (label.size() > 40) {
        return key;
    }
    for (char c : label) {
        if (c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '-' || c == '_') {
            continue;
        }
        // "ISO-8859-1" ends as "iso88591" and "x-sjis" as "xsjis". Other punctuation is kept, so a
        // label with a colon or a dot in it matches no row.
        key.push(lowerAscii(c));
    }
    return key;
}

// A key must be written as labelKey would leave it, in lower case and without "-", "_", blanks or
// quotes; a row spelled otherwise could never match.
struct LabelRow {
    std::string_view key;
    TextEncoding encoding;
};

// The size must equal the number of rows. A larger one would compile, but leave rows at the end
// with an empty key and the enum's first encoding. Several labels name a smaller set than the
// encoding they lead to: "gb2312" and "gbk" are read as GB18030, which contains both.
constexpr std::array<LabelRow, 42> labelTable{{
    {"utf8", TextEncoding::Utf8},
    {"unicode11utf8", TextEncoding::Utf8},
    {"windows1252", TextEncoding::Windows1252},
    {"cp1252", TextEncoding::Windows1252},
    {"xcp1252", TextEncoding::Windows1252},
    {"iso88591", TextEncoding::Windows1252},
    {"latin1", TextEncoding::Windows1252},
    {"usascii", TextEncoding::Windows1252},
    {"ascii", TextEncoding::Windows1252},
    {"windows1250", TextEncoding::Windows1250},
    {"cp1250", TextEncoding::Windows1250},
    {"xcp1250", TextEncoding::Windows1250},
    {"windows1251", TextEncoding::Windows1251},
    {"cp1251", TextEncoding::Windows1251},
    {"xcp1251", TextEncoding::Windows1251},
    {"windows1253", TextEncoding::Windows1253},
    {"cp1253", TextEncoding::Windows1253},
    {"windows1254", TextEncoding::Windows1254},
    {"cp1254", TextEncoding::Windows1254},
    {"iso88599", TextEncoding::Windows1254},
    {"latin5", TextEncoding::Windows1254},
    {"windows1257", TextEncoding::Windows1257},
    {"cp1257", TextEncoding::Windows1257},
    {"koi8r", TextEncoding::Koi8R},
    {"shiftjis", TextEncoding::ShiftJis},
    {"sjis", TextEncoding::ShiftJis},
    {"xsjis", TextEncoding::ShiftJis},
    {"mskanji", TextEncoding::ShiftJis},
    {"windows31j", TextEncoding::ShiftJis},
    {"cp932", TextEncoding::ShiftJis},
    {"gb18030", TextEncoding::Gb18030},
    {"gbk", TextEncoding::Gb18030},
    {"gb2312", TextEncoding::Gb18030},
    {"cp936", TextEncoding::Gb18030},
    {"xgbk", TextEncoding::Gb18030},
    {"big5", TextEncoding::Big5},
    {"cp950", TextEncoding::Big5},
    {"xxbig5", TextEncoding::Big5},
    {"euckr", TextEncoding::EucKr},
    {"cp949", TextEncoding::EucKr},
    {"windows949", TextEncoding::EucKr},
    {"ksc56011987", TextEncoding::EucKr},
}};

} // namespace

std::optional<TextEncoding> encodingForLabel(std::string_view label) {
    const FixedText<24> key = labelKey(label);
    // Blanks or quotes alone, as well as an overlong label, end here.
    if (key.empty()) {
        return std::nullopt;
    }
    for (const LabelRow& row : labelTable) {
        if (row.key == key.view()) {
            return row.encoding;
        }
    }
    return std::nullopt;
}

// ---- Windows-1252 --------------------------------------------------------

namespace {

// Bytes 128 to 159; the undefined five keep their C1 control.
constexpr std::array<char32_t, 32> windows1252High{{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
}};

} // namespace

// Bytes from 160 up have the same number as their code point, as in Latin-1, so the table covers
// just the 32 places where the two differ: byte 128 is entry 0, 0x20AC.
char32_t windows1252CodePoint(uint8_t byte) {
    return byte >= 128 && byte < 160 ? windows1252High[byte - 128u] : char32_t{byte};
}

// The inverse of windows1252CodePoint. Code points 128 to 159 are not taken directly, since most
// of those bytes stand for something else: 0x0081 is found in the table and gives 129, while
// 0x0080 is not there and gives nothing.
std::optional<uint8_t> windows1252Byte(char32_t codePoint) {
    if (codePoint < 128 || (codePoint >= 160 && codePoint < 256)) {
        return static_cast<uint8_t>(codePoint);
    }
    for (std::size_t i = 0; i < windows1252High.size(); ++i) {
        if (windows1252High[i] == codePoint) {
            return static_cast<uint8_t>(128 + i);
        }
    }
    return std::nullopt;
}

// Of titleEncoding, just the question whether it is UTF-8 counts. A title that is not UTF-8 in a
// UTF-8 book cannot borrow the book's encoding, hence the Windows-1252 branch.
TextEncoding titleTextEncoding(const TextEncodingState& state) {
    if (state.titleEncoding == TextEncoding::Utf8) {
        return TextEncoding::Utf8;
    }
    return state.bookEncoding.encoding == TextEncoding::Utf8 ? TextEncoding::Windows1252
                                                             : state.bookEncoding.encoding;
}

char32_t eightBitCharacter(const TextEncodingState& state, uint8_t byte) {
    if (byte < 128) {
        return byte;
    }
    // The table counts only while codePageOf names the book's present encoding, so one left from
    // another code page is ignored instead of giving wrong letters. Windows-1252 uses the built-in
    // table even when the platform has supplied one.
    if (state.codePageOf && *state.codePageOf == state.bookEncoding.encoding &&
        state.bookEncoding.encoding != TextEncoding::Windows1252) {
        return state.codePage[byte];
    }
    return windows1252CodePoint(byte);
}

// Tries the upper 128 bytes through eightBitCharacter, so both directions follow the same table
// and the same fallback. If two bytes stand for one character, the lower byte is given.
std::optional<uint8_t> eightBitByte(const TextEncodingState& state, char32_t character) {
    if (character < 128) {
        return static_cast<uint8_t>(character);
    }
    for (int b = 128; b < 256; ++b) {
        if (eightBitCharacter(state, static_cast<uint8_t>(b)) == character) {
            return static_cast<uint8_t>(b);
        }
    }
    return std::nullopt;
}

// Copies the characters, so the caller's array need not outlive the call. The book's encoding is
// not touched: the table takes effect once bookEncoding names the same encoding.
void setCodePageCharacters(TextEncodingState& state, TextEncoding encoding,
                           const std::array<char32_t, 256>& characters) {
    state.codePage = characters;
    state.codePageOf = encoding;
}

// ---- UTF-8 ---------------------------------------------------------------

DecodedCharacter decodeUtf8(std::span<const uint8_t> text) {
    // Starts as an invalid U+FFFD of length 0, so the early returns below need to set just what
    // differs.
    DecodedCharacter result;
    if (text.empty()) {
        return result;
    }
    const uint8_t lead = text[0];
    // Any non-empty text gives at least one byte, even when the byte is bad; the loops that step
    // by this length rely on it to end.
    result.length = 1;
    if (lead < 0x80) {
        result.codePoint = lead;
        result.valid = true;
        return result;
    }
    // The sequence length and the range of the second byte, which rules
    // out overlong forms, surrogates and values above U+10FFFF.
    int length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    char32_t value = 0;
    // C0 and C1 are left out because they could encode only values below 0x80, which have a
    // one-byte form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        // After E0 a second byte below A0 would give a value under 0x800, which two bytes can
        // hold.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        // After ED a second byte of A0 or more would give D800 to DFFF, the surrogates.
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        // F0 90 begins at 0x10000, the first value that needs four bytes; F4 8F, below, ends at
        // 0x10FFFF, the last that exists.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return result; // a continuation byte, C0, C1 or F5 to FF: begins nothing
    }
    for (int k = 1; k < length; ++k) {
        // The bytes so far were good, so more text might complete the character. A caller reading
        // in pieces can tell this from a bad byte by the cut flag.
        if (static_cast<std::size_t>(k) >= text.size()) {
            result.cut = true;
            return result;
        }
        const uint8_t next = text[static_cast<std::size_t>(k)];
        // The offending byte is not taken along, since it may begin a character itself: E2 82 41
        // gives one bad character of length 2, and 41 is then read as "A".
        if (next < low || next > high) {
            return result;
        }
        // The narrowed range concerns the second byte alone; later ones may be anything from 80 to
        // BF.
        low = 0x80;
        high = 0xBF;
        // Each continuation byte adds six bits: for E2 82 AC the value goes from 2 to 130 to 8364,
        // which is 0x20AC.
        value = (value << 6) | (next & 0x3Fu);
        result.length = static_cast<uint8_t>(k + 1);
    }
    // Set only when the sequence is complete, so a failed one still shows U+FFFD and never a
    // partial value.
    result.codePoint = value;
    result.valid = true;
    return result;
}

int encodeUtf8(char32_t codePoint, std::array<uint8_t, longestUtf8Sequence>& out) {
    // Replaced before the length is chosen, so a bad value is written as the three bytes EF BF BD.
    // In each case below, bytes of out past the returned length keep what they held.
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
        codePoint = replacementCharacter;
    }
    if (codePoint < 0x80) {
        out[0] = static_cast<uint8_t>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        // The lead byte takes the bits above the lowest six: 0xE9 gives C3 (0xC0 with 3) and then
        // A9 (0x80 with 0x29).
        out[0] = static_cast<uint8_t>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<uint8_t>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<uint8_t>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<uint8_t>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
    return 4;
}

std::size_t nextUtf8Boundary(std::span<const uint8_t> text, std::size_t position) {
    if (position >= text.size()) {
        return text.size();
    }
    // The position must itself be a boundary. From inside a character, its remaining continuation
    // bytes would be stepped over one at a time as bad characters.
    return position + decodeUtf8(text.subspan(position)).length;
}

std::size_t utf8CharacterStart(std::span<const uint8_t> text, std::size_t position) {
    if (position >= text.size() || !isUtf8Continuation(text[position])) {
        return std::min(position, text.size());
    }
    // A continuation byte belongs to the nearest byte before it that is not
    // one, when the sequence that byte begins reaches it; otherwise it is a
    // character of its own.
    for (std::size_t back = 1;
         back < static_cast<std::size_t>(longestUtf8Sequence) && back <= position; ++back) {
        if (!isUtf8Continuation(text[position - back])) {
            const std::size_t lead = position - back;
            // Decoding from the lead shows how far its character really reaches. In E2 82 AC, byte
            // 2 is 2 after the lead and the length is 3, so the start is 0. In C3 A9 A9 the length
            // is 2, so the last byte stands alone.
            return decodeUtf8(text.subspan(lead)).length > back ? lead : position;
        }
    }
    // No lead lies within the three bytes before, or the text began first, so this continuation
    // byte is a stray one.
    return position;
}

std::size_t previousUtf8Boundary(std::span<const uint8_t> text, std::size_t position) {
    position = std::min(position, text.size());
    // The character before a boundary is the one that holds the byte just before it.
    return position == 0 ? 0 : utf8CharacterStart(text, position - 1);
}

bool isUtf8Boundary(std::span<const uint8_t> text, std::size_t position) {
    return position >= text.size() || utf8CharacterStart(text, position) == position;
}

std::size_t utf8CutLength(std::span<const uint8_t> text, std::size_t capacity) {
    // The byte at capacity is the first that does not fit, so the cut goes where its character
    // starts. For 61 C3 A9 with capacity 2 that byte is A9, and one byte is kept.
    return capacity >= text.size() ? text.size() : utf8CharacterStart(text, capacity);
}

std::size_t countUtf8Characters(std::span<const uint8_t> text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        // ASCII skips the decoder for speed. Bad sequences count as one character, just as they
        // are stepped over.
        i = text[i] < 0x80 ? i + 1 : nextUtf8Boundary(text, i);
    }
    return count;
}

// ---- The double-byte code pages ------------------------------------------

namespace {

// Where each byte may stand in a character of a double-byte code page.
struct DoubleByteRules {
    bool (*lead)(uint8_t);
    // Trail ranges overlap lead ranges and ASCII letters, so a byte's role cannot be told from its
    // value alone, only from reading forward.
    bool (*trail)(uint8_t);
    bool fourByte; // GB18030: lead, digit, lead, digit
};

constexpr bool inRange(uint8_t b, uint8_t low, uint8_t high) {
    return b >= low && b <= high;
}

// A0 to DF are not lead bytes: Shift-JIS uses A1 to DF for half-width katakana of one byte.
constexpr DoubleByteRules shiftJisRules{
    [](uint8_t b) { return inRange(b, 0x81, 0x9F) || inRange(b, 0xE0, 0xFC); },
    [](uint8_t b) { return inRange(b, 0x40, 0x7E) || inRange(b, 0x80, 0xFC); }, false};
constexpr DoubleByteRules gb18030Rules{
    [](uint8_t b) { return inRange(b, 0x81, 0xFE); },
    [](uint8_t b) { return inRange(b, 0x40, 0x7E) || inRange(b, 0x80, 0xFE); }, true};
constexpr DoubleByteRules big5Rules{
    [](uint8_t b) { return inRange(b, 0x81, 0xFE); },
    [](uint8_t b) { return inRange(b, 0x40, 0x7E) || inRange(b, 0xA1, 0xFE); }, false};
// Lead and trail share one range above ASCII, so here an ASCII byte is never part of a longer
// character.
constexpr DoubleByteRules eucKrRules{[](uint8_t b) { return inRange(b, 0xA1, 0xFE); },
                                     [](uint8_t b) { return inRange(b, 0xA1, 0xFE); }, false};

// The default serves EUC-KR but would also answer for an encoding that is not double-byte, so
// callers should ask isDoubleByte first.
const DoubleByteRules& rulesOf(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::ShiftJis:
        return shiftJisRules;
    case TextEncoding::Gb18030:
        return gb18030Rules;
    case TextEncoding::Big5:
        return big5Rules;
    default:
        return eucKrRules;
    }
}

constexpr bool isDigitByte(uint8_t b) {
    return b >= '0' && b <= '9';
}

// The bytes the character that begins at text[0] takes: 2 (4 in GB18030)
// for a lead byte followed by what completes it, else 1.
std::size_t doubleByteLength(const DoubleByteRules& rules, std::span<const uint8_t> text) {
    if (text.size() < 2 || !rules.lead(text[0])) {
        return text.empty() ? 0 : 1;
    }
    // Digits (30 to 39) lie below the trail range, so a digit after a lead can only mean the
    // four-byte form. If that is not complete, the lead counts alone: 81 30 81 30 is one
    // character, while 81 30 41 is three.
    if (rules.fourByte && isDigitByte(text[1])) {
        return text.size() >= 4 && rules.lead(text[2]) && isDigitByte(text[3]) ? 4 : 1;
    }
    return rules.trail(text[1]) ? 2 : 1;
}

// A byte that stands only for a character of its own, which no lead byte
// takes along: the next byte begins a character, whatever came before.
bool isResynchronisingByte(const DoubleByteRules& rules, uint8_t b) {
    // In Shift-JIS a blank qualifies, but "A" (41) does not, since it may be a trail byte. Digits
    // are ruled out in GB18030 alone, where they can stand inside a character.
    return !rules.lead(b) && !rules.trail(b) && !(rules.fourByte && isDigitByte(b));
}

} // namespace

std::size_t doubleByteCharacterStart(TextEncoding encoding, std::span<const uint8_t> text,
                                     std::size_t position) {
    if (position >= text.size()) {
        return text.size();
    }
    const DoubleByteRules& rules = rulesOf(encoding);
    // Back to the text's start, or to just after a byte that begins a
    // character of its own; then forward, character by character.
    std::size_t start = position;
    // Text without such bytes is scanned back to its beginning, so the cost grows with the length
    // of the run, not with the distance stepped.
    while (start > 0 && !isResynchronisingByte(rules, text[start - 1])) {
        --start;
    }
    // Here start is a boundary at or before position, and each step is at least one byte, so the
    // loop ends. In Shift-JIS 20 83 41 41, position 3 goes back to 1, just after the blank; 83 41
    // then takes two bytes, and the last 41 is a character of its own.
    for (;;) {
        const std::size_t next = start + doubleByteLength(rules, text.subspan(start));
        if (next > position) {
            return start;
        }
        start = next;
    }
}

std::size_t nextDoubleByteBoundary(TextEncoding encoding, std::span<const uint8_t> text,
                                   std::size_t position) {
    if (position >= text.size()) {
        return text.size();
    }
    return position + doubleByteLength(rulesOf(encoding), text.subspan(position));
}

bool doubleByteCharacterEndsAt(TextEncoding encoding, std::span<const uint8_t> text,
                               std::size_t position) {
    if (position >= text.size()) {
        return false;
    }
    const DoubleByteRules& rules = rulesOf(encoding);
    // Bytes after position are hidden, so the answer is the same whether they have arrived or not.
    const std::span<const uint8_t> sofar = text.first(position + 1);
    const std::size_t start = doubleByteCharacterStart(encoding, sofar, position);
    // A lead byte and a digit may yet begin a four-byte character.
    if (rules.fourByte && start == position && position >= 1 && isDigitByte(sofar[position]) &&
        rules.lead(sofar[position - 1]) &&
        doubleByteCharacterStart(encoding, sofar, position - 1) == position - 1) {
        // The test that the lead begins its own character matters: in 81 81 30 the second 81 is a
        // trail, so the digit ends a character, whereas in 81 30 it must wait.
        return false;
    }
    // A lead byte alone waits for its trail; a byte of its own, or a lead
    // with what completed it, ends there.
    return !rules.lead(sofar[start]) || start < position;
}

// ---- Every kind ----------------------------------------------------------

std::size_t nextBoundary(TextEncoding encoding, std::span<const uint8_t> text,
                         std::size_t position) {
    if (encoding == TextEncoding::Utf8) {
        return nextUtf8Boundary(text, position);
    }
    if (isDoubleByte(encoding)) {
        return nextDoubleByteBoundary(encoding, text, position);
    }
    return position < text.size() ? position + 1 : text.size();
}

std::size_t previousBoundary(TextEncoding encoding, std::span<const uint8_t> text,
                             std::size_t position) {
    if (encoding == TextEncoding::Utf8) {
        return previousUtf8Boundary(text, position);
    }
    position = std::min(position, text.size());
    if (isDoubleByte(encoding)) {
        // Finding the previous start may scan far back, so walking a long text backward this way
        // costs more than walking forward.
        return position == 0 ? 0 : doubleByteCharacterStart(encoding, text, position - 1);
    }
    return position > 0 ? position - 1 : 0;
}

std::size_t cutLength(TextEncoding encoding, std::span<const uint8_t> text, std::size_t capacity) {
    if (encoding == TextEncoding::Utf8) {
        return utf8CutLength(text, capacity);
    }
    // Below capacity the whole text is kept as it is, even if it ends in an unfinished lead byte;
    // nothing is cut then.
    if (isDoubleByte(encoding)) {
        return capacity >= text.size() ? text.size()
                                       : doubleByteCharacterStart(encoding, text, capacity);
    }
    return std::min(text.size(), capacity);
}

std::size_t countCharacters(TextEncoding encoding, std::span<const uint8_t> text) {
    if (encoding == TextEncoding::Utf8) {
        return countUtf8Characters(text);
    }
    if (isDoubleByte(encoding)) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < text.size(); ++count) {
            i = nextDoubleByteBoundary(encoding, text, i);
        }
        return count;
    }
    return text.size();
}

// ---- Characters by code point --------------------------------------------

std::string_view normalisedReplacement(char32_t codePoint) {
    // Works from code points, so the same characters are replaced whatever encoding the book is
    // in. The views point to literals and stay valid.
    switch (codePoint) {
    case 0x2026: // byte 133, the ellipsis
    case 0x0160: // byte 138
        return ".";
    case 0x2018: // bytes 145 to 148, the curly quotes
    case 0x2019:
    case 0x201C:
    case 0x201D:
        return "'";
    case 0x2013: // byte 150, the en dash
        return "-";
    case 0x0153: // byte 156
        return "oe";
    default:
        // Empty means "keep the character", not "drop it". The em dash (0x2014), for one, comes
        // here and stays.
        return {};
    }
}

// Hangul syllables (from 0xAC00) are not in the ranges, as Korean puts blanks between words:
// 0x4E2D gives true, 0xAC00 false.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF)       // CJK radicals, Kangxi radicals
           || (c >= 0x3000 && c <= 0x303F)    // CJK symbols and punctuation
           || (c >= 0x3040 && c <= 0x30FF)    // hiragana, katakana
           || (c >= 0x3100 && c <= 0x312F)    // bopomofo
           || (c >= 0x31F0 && c <= 0x31FF)    // katakana phonetic extensions
           || (c >= 0x3400 && c <= 0x4DBF)    // CJK extension A
           || (c >= 0x4E00 && c <= 0x9FFF)    // CJK unified ideographs
           || (c >= 0xF900 && c <= 0xFAFF)    // CJK compatibility ideographs
           || (c >= 0xFF00 && c <= 0xFF60)    // full-width forms
           || (c >= 0xFF61 && c <= 0xFF9F)    // half-width katakana
           || (c >= 0x20000 && c <= 0x3FFFF); // CJK extensions B and later
}

} // namespace palmleaf
