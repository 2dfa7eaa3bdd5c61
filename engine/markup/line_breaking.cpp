/*
 * Turns the bytes of words into code points to settle whether a line may break where two words
 * meet, and after which bytes an address may be cut. judgeWordJoin answers for plain ASCII
 * neighbours at once; otherwise it takes a short stretch from each side of the joint, decodes
 * both, lays them out as one text and looks for the joint among the places the rules return. The
 * address functions decode the word from its start and judge it by its punctuation. Nothing is
 * kept between calls: decoded text lives in fixed local arrays.
 */
#include "markup/line_breaking.hpp"

#include <array>
#include <span>

namespace palmleaf {

namespace {

// The characters of each word the rules are shown: enough for every rule
// that looks past its neighbours (numbers, quotation marks, runs of spaces).
constexpr std::size_t contextCharacters = 24;

constexpr bool isAsciiLetterOrDigit(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A word's characters as code points, each with the index of its last byte.
struct DecodedText {
    // The two arrays run in step: lastByte[k] belongs to codePoints[k], and entries from size on
    // mean nothing.
    std::array<char32_t, tokenCapacity> codePoints{};
    std::array<int16_t, tokenCapacity> lastByte{};
    std::size_t size = 0;

    // Points into this object, so it must not outlive it or be used after another decode into it.
    std::u32string_view view() const { return {codePoints.data(), size}; }
};

// Refills out from its start and stops without notice after tokenCapacity characters, so a longer
// word is judged by its front alone. In UTF-8 the three bytes of "é/" give lastByte 1 and 2.
void decode(const TextEncodingState& encoding, std::span<const uint8_t> bytes, DecodedText& out) {
    out.size = 0;
    std::size_t position = 0;
    while (position < bytes.size() && out.size < out.codePoints.size()) {
        char32_t codePoint = 0;
        std::size_t length = 1;
        const TextEncoding e = encoding.bookEncoding.encoding;
        if (e == TextEncoding::Utf8) {
            const DecodedCharacter c = decodeUtf8(bytes.subspan(position));
            codePoint = c.codePoint;
            // A length of 0 would leave position where it is and the loop would never end.
            length = c.length == 0 ? 1 : c.length;
        } else if (isDoubleByte(e)) {
            // Whole characters, their code points from the platform's
            // converter where there is one.
            length = nextBoundary(e, bytes, position) - position;
            // A two-byte character begins as replacementCharacter, which stands when there is no
            // converter.
            std::array<char32_t, 1> one{length == 1 && bytes[position] < 128
                                            ? char32_t{bytes[position]}
                                            : replacementCharacter};
            if (length > 1 && encoding.codePages) {
                (void)encoding.codePages->decodeCharacters(e, bytes.subspan(position, length), one);
            }
            codePoint = one[0];
        } else {
            codePoint = eightBitCharacter(encoding, bytes[position]);
        }
        position += length;
        out.codePoints[out.size] = codePoint;
        out.lastByte[out.size] = static_cast<int16_t>(position - 1);
        ++out.size;
    }
}

// The last (or first) `count` characters of a word, as bytes.
std::span<const uint8_t> tail(TextEncoding encoding, std::span<const uint8_t> bytes,
                              std::size_t count) {
    // Steps back over whole characters so that decoding does not begin in the middle of one; a
    // word of fewer than count characters comes back whole.
    std::size_t start = bytes.size();
    for (std::size_t n = 0; n < count && start > 0; ++n) {
        start = previousBoundary(encoding, bytes, start);
    }
    return bytes.subspan(start);
}

std::span<const uint8_t> head(TextEncoding encoding, std::span<const uint8_t> bytes,
                              std::size_t count) {
    std::size_t end = 0;
    for (std::size_t n = 0; n < count && end < bytes.size(); ++n) {
        end = nextBoundary(encoding, bytes, end);
    }
    return bytes.first(end);
}

bool isLetterOrDigit(char32_t c) {
    // Above ASCII every character but the punctuation an address uses counts:
    // international host names and paths are spelt in letters of any script.
    return c > 127 ? true : isAsciiLetterOrDigit(static_cast<uint8_t>(c));
}

bool readsAsAddress(std::u32string_view word) {
    if (word.size() >= 4 && (word[0] == 'w' || word[0] == 'W') &&
        (word[1] == 'w' || word[1] == 'W') && (word[2] == 'w' || word[2] == 'W') &&
        word[3] == '.') {
        return true;
    }
    if (word.find(U"://") != std::u32string_view::npos) {
        return true;
    }
    int innerStops = 0;
    // Both ends are left out: a final "/" or full stop does not count, and i - 1 and i + 1 stay
    // inside the word.
    for (std::size_t i = 1; i + 1 < word.size(); ++i) {
        const char32_t c = word[i];
        if (c == '@' || c == '/' || c == '\\') {
            return true;
        }
        if (c == '.' && isLetterOrDigit(word[i - 1]) && isLetterOrDigit(word[i + 1])) {
            ++innerStops;
        }
    }
    // One inner stop is not enough: "3.14" has one and is refused, "a.b.c" has two and passes.
    return innerStops >= 2;
}

} // namespace

WordJoin judgeWordJoin(LineBreakRules* rules, const TextEncodingState& encoding,
                       std::string_view before, bool blank, std::string_view after, bool fallback) {
    WordJoin join{fallback, false};
    if (before.empty() || after.empty()) {
        return join;
    }
    const auto last = static_cast<uint8_t>(before.back());
    const auto first = static_cast<uint8_t>(after.front());
    if (isAsciiLetterOrDigit(last) && isAsciiLetterOrDigit(first)) {
        join.breakAllowed = rules != nullptr ? blank : fallback;
        return join;
    }
    const TextEncoding kind = encoding.bookEncoding.encoding;
    DecodedText end;
    DecodedText start;
    decode(encoding, tail(kind, bytesOf(before), contextCharacters), end);
    decode(encoding, head(kind, bytesOf(after), contextCharacters), start);
    if (end.size == 0 || start.size == 0) {
        return join;
    }
    // Set before the rules are asked, so it holds even when they are absent or fail.
    join.betweenCharacters = !blank && (breaksAnywhere(end.codePoints[end.size - 1]) ||
                                        breaksAnywhere(start.codePoints[0]));
    if (rules == nullptr) {
        return join;
    }
    // At most 24 + 1 + 24 = 49 characters go in; a contextCharacters above 31 could overrun the
    // 64.
    std::array<char32_t, maxLineBreakText> text{};
    std::size_t size = 0;
    for (std::size_t k = 0; k < end.size; ++k) {
        text[size++] = end.codePoints[k];
    }
    if (blank) {
        text[size++] = U' ';
    }
    // Index of the first character of the second word: "ab," blank "(c" gives 4, past the blank at
    // 3.
    const std::size_t joint = size;
    for (std::size_t k = 0; k < start.size; ++k) {
        text[size++] = start.codePoints[k];
    }
    BreakOpportunities breaks;
    if (!rules->findBreaks({text.data(), size}, breaks)) {
        return join;
    }
    // The rules have answered, so fallback is dropped; places they give inside either word are
    // ignored.
    join.breakAllowed = false;
    for (int16_t place : breaks) {
        if (static_cast<std::size_t>(place) == joint) {
            join.breakAllowed = true;
        }
    }
    return join;
}

bool readsAsAddress(const TextEncodingState& encoding, std::string_view word) {
    DecodedText decoded;
    decode(encoding, bytesOf(word), decoded);
    return readsAsAddress(decoded.view());
}

void addressBreakPoints(const TextEncodingState& encoding, std::string_view word,
                        FixedList<int32_t, maxBreakPoints>& points) {
    points.clear();
    DecodedText decoded;
    decode(encoding, bytesOf(word), decoded);
    const std::u32string_view text = decoded.view();
    if (!readsAsAddress(text)) {
        return;
    }
    // A closing mark after the address ("(see example.org/a).") is not part of it.
    std::size_t end = text.size();
    // A final "/" is kept because it belongs to the address. "(x.org/ab)." loses its last two
    // characters, leaving end at 9.
    while (end > 0 && !isLetterOrDigit(text[end - 1]) && text[end - 1] != '/') {
        --end;
    }
    constexpr std::size_t leastPart = 2;
    // With end at 9, i runs from 1 to 6, so "(x.org/ab)." gets cuts after 2 and 6, and "ab" is the
    // shortest rest allowed. The bound also keeps text[i + 1] in range.
    for (std::size_t i = leastPart - 1; i + leastPart < end; ++i) {
        const char32_t c = text[i];
        const bool slash = c == '/' && text[i + 1] != '/';
        const bool inner =
            (c == '.' || c == '-') && isLetterOrDigit(text[i - 1]) && isLetterOrDigit(text[i + 1]);
        if (slash || inner) {
            // Cuts are byte indexes, not character indexes: in UTF-8 "é/ab" the "/" is character 1
            // but byte 2.
            points.push(decoded.lastByte[i]);
        }
    }
}

} // namespace palmleaf
