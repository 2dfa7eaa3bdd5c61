#pragma once
// The book's text encoding. The text stays bytes in the book's own
// character set and every position stays a byte position; from the
// encoding the engine needs only where characters begin and end, and the
// code points of the few characters that normalisation, entities, word
// division and line breaking look at.
//
// Windows-1252 is the design's set and the default: one byte per character,
// and its bytes' code points are known here because normalisation and the
// entity table are written in its terms. The other 8-bit code pages are one
// byte per character too; their glyphs come from the platform's converters,
// never from a table here. UTF-8 is decoded here, with one rule for bad
// bytes everywhere (stepping, counting, drawing): each maximal run of bytes
// that begins a sequence but cannot complete it, and each byte that can
// begin none, is one character shown as U+FFFD, and decoding goes on after
// it. So every boundary found stepping forward is found stepping backward.

#include "base/fixed_text.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace palmleaf {

enum class TextEncoding : uint8_t {
    Windows1252, // Western, the design's set
    Utf8,
    Windows1250, // Central European
    Windows1251, // Cyrillic
    Windows1253, // Greek
    Windows1254, // Turkish
    Windows1257, // Baltic
    Koi8R,       // Cyrillic
    ShiftJis,    // Japanese
    Gb18030,     // Chinese, simplified
    Big5,        // Chinese, traditional
    EucKr,       // Korean
};
inline constexpr int textEncodingCount = 12;

// How the book's encoding was decided: a choice saved for the book wins,
// then a declaration in an HTML head, then detection, then the default.
enum class EncodingSource : uint8_t { Default, Detected, Declared, Chosen };

struct BookEncoding {
    TextEncoding encoding = TextEncoding::Windows1252;
    EncodingSource source = EncodingSource::Default;

    friend bool operator==(const BookEncoding&, const BookEncoding&) = default;
};

// The platform's converters and charset detector, as the engine asks them.
class CodePageSource {
  public:
    virtual ~CodePageSource() = default;
    // The characters the 256 bytes of an 8-bit code page stand for. False
    // when it has none.
    virtual bool codePageCharacters(TextEncoding encoding,
                                    std::array<char32_t, 256>& characters) = 0;
    // The encoding a sample of a book's text is in, judged from the
    // statistics of its bytes, for a book that neither reads as UTF-8 nor
    // declares one: language (a tag such as "pl", or empty) settles a close
    // call, and with markup the sample's HTML tags are not counted as text.
    // Nothing when the answer is unsure or none of ours. A source without a
    // detector never answers.
    virtual std::optional<TextEncoding> detectEncoding(std::span<const uint8_t> sample,
                                                       std::string_view language, bool markup) {
        (void)sample;
        (void)language;
        (void)markup;
        return std::nullopt;
    }
    // The code points of text's characters in encoding, one for each
    // character that nextBoundary steps over from text's start (U+FFFD for
    // one the converter cannot map); writes at most out.size() of them and
    // gives how many it wrote. A source without converters writes none.
    virtual std::size_t decodeCharacters(TextEncoding encoding, std::span<const uint8_t> text,
                                         std::span<char32_t> out) {
        (void)encoding;
        (void)text;
        (void)out;
        return 0;
    }
};

// The engine's part of the book's encoding: the reader's choice, the encoding
// decided at open and, for a chosen 8-bit code page other than
// Windows-1252, the characters of its bytes as the platform's converter
// gives them. Without that table (an engine built without a platform, or
// a table made for another code page) such bytes read as Windows-1252
// wherever a character is needed, as the design reads every book. The
// title (the database name) has an encoding of its own.
struct TextEncodingState {
    BookEncoding bookEncoding;
    std::array<char32_t, 256> codePage{};
    std::optional<TextEncoding> codePageOf;
    CodePageSource* codePages = nullptr; // set by the platform, kept by resets
    TextEncoding titleEncoding = TextEncoding::Windows1252;
    // The reader's choice, as the state file keeps it (see below): 0
    // automatic; >= 100 every byte above 127 closes its token.
    int16_t charsetCode = 0;
};

struct EncodingDescription {
    TextEncoding encoding;
    int16_t charsetCode;        // saved in the state file when chosen
    std::string_view name;      // "UTF-8", "Windows-1252"
    std::string_view menuLabel; // "Unicode (UTF-8)"
    std::string_view codecName; // the name the platform's converters know
};

// Every encoding, in the order the Character set menu lists them after
// Automatic; the charset codes are the menu positions.
extern const std::array<EncodingDescription, textEncodingCount> encodingTable;
const EncodingDescription& describeEncoding(TextEncoding encoding);

// The state file's charsetCode: 0 (what every older file holds) is
// automatic; 1 to textEncodingCount name an explicit choice; 100 and more
// keep the design's high-byte rule (the 8-bit path, nothing detected).
// Any other value reads as automatic and is kept as it is.
inline constexpr int16_t automaticCharsetCode = 0;
inline constexpr int16_t highByteCharsetCode = 100;
constexpr bool usesHighByteRule(int16_t charsetCode) {
    return charsetCode >= highByteCharsetCode;
}
std::optional<TextEncoding> chosenEncoding(int16_t charsetCode);
int16_t charsetCodeFor(TextEncoding encoding);

std::string_view sourceName(EncodingSource source); // "detected", "chosen"...
// "UTF-8 (detected)", "Windows-1252 (default)".
FixedText<40> describeBookEncoding(BookEncoding encoding);

// An encoding label as HTML declarations and the command line write it
// ("utf-8", "UTF8", "windows-1251", "cp1252", "iso-8859-1", "koi8-r"),
// ignoring case and surrounding blanks and quotes. Labels the web maps onto
// one of ours (ASCII and Latin-1 onto Windows-1252, Latin-5 onto
// Windows-1254) are taken; any other gives nothing.
std::optional<TextEncoding> encodingForLabel(std::string_view label);

// ---- Windows-1252 --------------------------------------------------------

// The code point a Windows-1252 byte stands for. The five bytes the code
// page leaves undefined give the C1 control of the same number.
char32_t windows1252CodePoint(uint8_t byte);
// The Windows-1252 byte of a code point, or nothing when it has none.
std::optional<uint8_t> windows1252Byte(char32_t codePoint);

// The encoding to read the title in: UTF-8 when it reads so, else the
// book's when that is an 8-bit or a double-byte one, else Windows-1252.
TextEncoding titleTextEncoding(const TextEncodingState& state);

// The character a byte stands for in the book's 8-bit encoding.
char32_t eightBitCharacter(const TextEncodingState& state, uint8_t byte);
// The byte that stands for a character in the book's 8-bit encoding, or
// nothing when it has none.
std::optional<uint8_t> eightBitByte(const TextEncodingState& state, char32_t character);
// Gives the platform's characters for the bytes of an 8-bit code page.
void setCodePageCharacters(TextEncodingState& state, TextEncoding encoding,
                           const std::array<char32_t, 256>& characters);

// ---- UTF-8 ---------------------------------------------------------------

inline constexpr char32_t replacementCharacter = 0xFFFD;
inline constexpr int longestUtf8Sequence = 4;

struct DecodedCharacter {
    char32_t codePoint = replacementCharacter;
    uint8_t length = 0; // bytes it takes; 1 to 4, 0 only for an empty text
    bool valid = false; // false: shown as U+FFFD
    bool cut = false;   // invalid only because the text ends inside it
};

constexpr bool isUtf8Continuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The character that begins at text[0]; never reads past the text.
DecodedCharacter decodeUtf8(std::span<const uint8_t> text);
// Writes the UTF-8 form of codePoint (U+FFFD for a surrogate or a value
// above U+10FFFF); gives its length, 1 to 4.
int encodeUtf8(char32_t codePoint, std::array<uint8_t, longestUtf8Sequence>& out);

// Steps over one character of text. Positions are byte offsets; both stay
// inside 0..text.size(), so a step never leaves the buffer.
std::size_t nextUtf8Boundary(std::span<const uint8_t> text, std::size_t position);
std::size_t previousUtf8Boundary(std::span<const uint8_t> text, std::size_t position);
// The start of the character that holds the byte at position (the text's
// size for a position at or past its end).
std::size_t utf8CharacterStart(std::span<const uint8_t> text, std::size_t position);
// Whether a character begins at position (the text's end counts as one).
bool isUtf8Boundary(std::span<const uint8_t> text, std::size_t position);
// The longest prefix of at most capacity bytes that ends at a character
// boundary: a fixed-capacity text cut there never holds half a character.
std::size_t utf8CutLength(std::span<const uint8_t> text, std::size_t capacity);
std::size_t countUtf8Characters(std::span<const uint8_t> text);

// ---- The double-byte code pages ------------------------------------------
//
// Shift-JIS, GB18030, Big5 and EUC-KR: ASCII bytes stand for themselves,
// and a lead byte followed by a trail byte (in GB18030 also lead, digit,
// lead, digit) is one character. Only where characters begin and end is
// known here; their code points come from the platform's converters. A lead
// byte that nothing completes is a character of its own. Trail bytes can
// look like lead bytes and like ASCII, so a step backward goes back to a
// byte that can only stand alone (a blank, a line end, most punctuation)
// and reads forward from there.

constexpr bool isDoubleByte(TextEncoding encoding) {
    return encoding == TextEncoding::ShiftJis || encoding == TextEncoding::Gb18030 ||
           encoding == TextEncoding::Big5 || encoding == TextEncoding::EucKr;
}

// The start of the character that holds the byte at position, reading
// text from its start (the text's size for a position at or past its end).
std::size_t doubleByteCharacterStart(TextEncoding encoding, std::span<const uint8_t> text,
                                     std::size_t position);
// The end of the character that begins at position.
std::size_t nextDoubleByteBoundary(TextEncoding encoding, std::span<const uint8_t> text,
                                   std::size_t position);
// Whether the byte at position ends a character when text holds what
// came so far: false for a lead byte still waiting for what completes it.
bool doubleByteCharacterEndsAt(TextEncoding encoding, std::span<const uint8_t> text,
                               std::size_t position);

// ---- Every kind, by the book's encoding ----------------------------------

// More than one byte to some characters: UTF-8 and the double-byte pages.
constexpr bool isMultiByte(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 || isDoubleByte(encoding);
}

std::size_t nextBoundary(TextEncoding encoding, std::span<const uint8_t> text,
                         std::size_t position);
std::size_t previousBoundary(TextEncoding encoding, std::span<const uint8_t> text,
                             std::size_t position);
std::size_t cutLength(TextEncoding encoding, std::span<const uint8_t> text, std::size_t capacity);
std::size_t countCharacters(TextEncoding encoding, std::span<const uint8_t> text);

// Assigns text to a fixed text, or appends it, cut at its capacity between
// two characters of encoding, never inside one.
template <std::size_t N>
void appendWhole(FixedText<N>& out, std::string_view text, TextEncoding encoding) {
    const std::size_t room = N - out.size();
    const std::size_t kept =
        cutLength(encoding, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, room);
    out.append(text.substr(0, kept));
}
template <std::size_t N>
void assignWhole(FixedText<N>& out, std::string_view text, TextEncoding encoding) {
    out.clear();
    appendWhole(out, text, encoding);
}

// ---- Characters by code point --------------------------------------------

// The character normalisation of the 8-bit design, by code point: the
// characters that the Windows-1252 bytes 133, 138, 145 to 148, 150 and 156
// stand for, and their ASCII replacements ("." "'" "-" "oe"). Every other
// character gives an empty text and stays.
std::string_view normalisedReplacement(char32_t codePoint);

// Characters of scripts written without blanks between words (CJK
// ideographs, kana and their punctuation): a word of them may be broken
// between any two characters.
bool breaksAnywhere(char32_t codePoint);

} // namespace palmleaf
