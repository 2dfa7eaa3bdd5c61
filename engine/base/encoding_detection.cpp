/*
 * Answers, from bounded stretches of bytes, which encoding and language a book is in.
 * Utf8SampleCheck takes pieces of text in order: feed runs over ASCII in blocks and hands each
 * byte above it to checkSequence, which keeps a cut sequence in pending_ so that the next piece
 * can complete it. For HTML heads, forEachHeadTag walks the tags and readTag fills a
 * DeclarationTag for each; declaredEncoding and declaredLanguage pass it a lambda that stops the
 * walk at the first usable answer. statisticsSample stands apart and picks out the words worth
 * giving to a statistical detector.
 */
#include "base/encoding_detection.hpp"

#include "base/fixed_text.hpp"
#include "base/text_helpers.hpp"

#include <algorithm>
#include <cstring>

namespace palmleaf {

// ---- The sample test -----------------------------------------------------

std::size_t Utf8SampleCheck::checkSequence(std::span<const uint8_t> text) {
    // The window joins the pending bytes with the start of text, so a sequence split between
    // pieces is decoded as if it were whole. With C3 pending and a piece starting with A9, the
    // window begins C3 A9.
    std::array<uint8_t, longestUtf8Sequence> window{};
    std::memcpy(window.data(), pending_.data(), pendingLength_);
    const std::size_t taken = std::min(text.size(), window.size() - pendingLength_);
    std::memcpy(window.data() + pendingLength_, text.data(), taken);
    const std::size_t available = pendingLength_ + taken;
    const DecodedCharacter c = decodeUtf8(std::span<const uint8_t>(window.data(), available));
    if (c.cut) {
        // Runs on into the next piece (or is cut by the sample's end).
        std::memcpy(pending_.data(), window.data(), available);
        // The pending bytes are already at the front of the window, so the stored length is the
        // total, not just what this piece added.
        pendingLength_ = available;
        return taken;
    }
    if (!c.valid) {
        faulty_ = true;
        // Claiming the whole piece ends the caller's loop; one fault settles the check for good.
        return text.size();
    }
    if (c.length > 1) {
        ++multiByte_;
    }
    // The decoded length counts bytes that came from an earlier piece, so they are taken off. In
    // the C3 A9 case the length is 2, one byte was pending, and 1 byte of text is used.
    const std::size_t used = c.length - pendingLength_;
    pendingLength_ = 0;
    return used;
}

void Utf8SampleCheck::feed(std::span<const uint8_t> bytes) {
    std::size_t i = 0;
    // The pending sequence has to be finished before the ASCII runs: its continuation bytes, seen
    // alone, would count as a fault.
    if (pendingLength_ > 0 && !bytes.empty() && !settled()) {
        i = checkSequence(bytes);
    }
    // Once settled, the rest of the piece would not change the answer.
    while (i < bytes.size() && !settled()) {
        // Runs of ASCII, 32 and then eight bytes at a time.
        while (i + 32 <= bytes.size()) {
            // Copying into words avoids unaligned reads. The mask tests the top bit of every byte,
            // so the machine's byte order does not matter.
            uint64_t words[4];
            std::memcpy(words, bytes.data() + i, sizeof words);
            if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) {
                break;
            }
            i += 32;
        }
        // After a 32-byte block with a high byte, this loop still passes its leading clean groups
        // of eight, and the next one walks up to the exact byte.
        while (i + 8 <= bytes.size()) {
            uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i, 8);
            if (word & 0x8080808080808080ull) {
                break;
            }
            i += 8;
        }
        while (i < bytes.size() && bytes[i] < 0x80) {
            ++i;
        }
        if (i < bytes.size()) {
            i += checkSequence(bytes.subspan(i));
        }
    }
}

void Utf8SampleCheck::feedDetached(std::span<const uint8_t> bytes) {
    // Dropping the cut sequence matters: otherwise feed would join it to bytes from elsewhere in
    // the text and report a fault.
    pendingLength_ = 0;
    std::size_t skip = 0;
    // At most one byte fewer than the longest sequence is skipped, since a character begun before
    // the piece can leave no more than that. A longer run of continuation bytes is left for feed
    // to judge.
    while (skip < bytes.size() && skip + 1 < static_cast<std::size_t>(longestUtf8Sequence) &&
           isUtf8Continuation(bytes[skip])) {
        ++skip;
    }
    feed(bytes.subspan(skip));
}

// ---- Declarations in an HTML head ----------------------------------------

namespace {

constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool startsWithIgnoreCase(std::string_view text, std::size_t at, std::string_view part) {
    // The test of at comes first, so the subtraction cannot wrap and substr cannot throw.
    return at <= text.size() && text.size() - at >= part.size() &&
           equalsIgnoreCase(text.substr(at, part.size()), part);
}

// One tag's name and the attributes a declaration is made of.
struct DeclarationTag {
    // Values are cut at these capacities. A name or http-equiv that was cut still fills its field,
    // which is longer than any word it is compared with, so cutting cannot create a match.
    FixedText<8> name; // lower-cased: "meta", "?xml", "body"
    FixedText<40> charset;
    FixedText<40> encoding;
    FixedText<20> httpEquiv;
    FixedText<120> content;
    FixedText<15> lang;
};

template <std::size_t N> void assignLower(FixedText<N>& out, std::string_view value) {
    out.clear();
    for (char c : value) {
        out.push(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    }
}

// Reads the tag whose "<" is at `at`; gives the offset just after it.
std::size_t readTag(std::string_view text, std::size_t at, DeclarationTag& tag) {
    std::size_t i = at + 1;
    const std::size_t nameStart = i;
    // A closing tag stops here at once and gets an empty name, so "</body>" is not taken for
    // "<body>". The "?" of "<?xml" is no stop and stays in the name.
    while (i < text.size() && !isBlank(text[i]) && text[i] != '>' && text[i] != '/') {
        ++i;
    }
    assignLower(tag.name, text.substr(nameStart, i - nameStart));
    while (i < text.size() && text[i] != '>') {
        if (isBlank(text[i]) || text[i] == '/' || text[i] == '?') {
            ++i;
            continue;
        }
        // The character here may be "=", which gives an empty attribute name; the value branch
        // below then steps over it, so the loop still advances.
        const std::size_t attributeStart = i;
        while (i < text.size() && !isBlank(text[i]) && text[i] != '=' && text[i] != '>') {
            ++i;
        }
        const std::string_view attribute = text.substr(attributeStart, i - attributeStart);
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
        std::string_view value;
        if (i < text.size() && text[i] == '=') {
            ++i;
            while (i < text.size() && isBlank(text[i])) {
                ++i;
            }
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                const char quote = text[i++];
                const std::size_t valueStart = i;
                // Inside quotes ">" does not end the tag. Without a closing quote the value runs
                // to the end of text.
                while (i < text.size() && text[i] != quote) {
                    ++i;
                }
                value = text.substr(valueStart, i - valueStart);
                if (i < text.size()) {
                    ++i;
                }
            } else {
                const std::size_t valueStart = i;
                // "/" is kept in an unquoted value, so content=text/html arrives whole.
                while (i < text.size() && !isBlank(text[i]) && text[i] != '>') {
                    ++i;
                }
                value = text.substr(valueStart, i - valueStart);
            }
        }
        if (equalsIgnoreCase(attribute, "charset")) {
            tag.charset.assign(value);
        } else if (equalsIgnoreCase(attribute, "encoding")) {
            tag.encoding.assign(value);
        } else if (equalsIgnoreCase(attribute, "http-equiv")) {
            assignLower(tag.httpEquiv, value);
        } else if (equalsIgnoreCase(attribute, "content")) {
            tag.content.assign(value);
        } else if (equalsIgnoreCase(attribute, "lang") || equalsIgnoreCase(attribute, "xml:lang")) {
            tag.lang.assign(value);
        }
    }
    return i < text.size() ? i + 1 : text.size();
}

// The label after "charset=" in a content type ("text/html; charset=utf-8").
std::string_view charsetInContent(std::string_view content) {
    for (std::size_t i = 0; i + 7 <= content.size(); ++i) {
        if (!startsWithIgnoreCase(content, i, "charset")) {
            continue;
        }
        // 7 is the length of "charset". In "text/html; charset=utf-8" the word is found at 11, "="
        // at 18, and the label returned is 19 up to 24. A "charset" with no "=" after it is passed
        // over and the search goes on.
        std::size_t k = i + 7;
        while (k < content.size() && isBlank(content[k])) {
            ++k;
        }
        if (k >= content.size() || content[k] != '=') {
            continue;
        }
        ++k;
        while (k < content.size() &&
               (isBlank(content[k]) || content[k] == '"' || content[k] == '\'')) {
            ++k;
        }
        std::size_t end = k;
        while (end < content.size() && !isBlank(content[end]) && content[end] != ';' &&
               content[end] != '"' && content[end] != '\'') {
            ++end;
        }
        return content.substr(k, end - k);
    }
    return {};
}

// Calls look(tag) for each tag of head up to and with its first <body>,
// comments passed over, until look gives true.
template <typename Look> void forEachHeadTag(std::string_view head, Look look) {
    std::size_t i = 0;
    while (i < head.size()) {
        const std::size_t open = head.find('<', i);
        if (open == std::string_view::npos) {
            return;
        }
        if (head.compare(open, 4, "<!--") == 0) {
            const std::size_t close = head.find("-->", open + 4);
            if (close == std::string_view::npos) {
                return;
            }
            i = close + 3;
            continue;
        }
        DeclarationTag tag;
        i = readTag(head, open, tag);
        // look sees the body tag before the walk ends, so a lang attribute on it still counts.
        if (look(tag) || tag.name == "body") {
            return;
        }
    }
}

} // namespace

std::optional<TextEncoding> declaredEncoding(std::string_view head) {
    std::optional<TextEncoding> found;
    forEachHeadTag(head, [&found](const DeclarationTag& tag) {
        if (tag.name == "?xml") {
            found = encodingForLabel(tag.encoding);
        } else if (tag.name == "meta") {
            // A charset attribute outranks the content type of the same tag. A label that is not
            // known leaves found empty, and the walk goes on to later declarations.
            if (!tag.charset.empty()) {
                found = encodingForLabel(tag.charset);
            } else if (tag.httpEquiv == "content-type") {
                found = encodingForLabel(charsetInContent(tag.content));
            }
        }
        return found.has_value();
    });
    return found;
}

FixedText<15> declaredLanguage(std::string_view head) {
    FixedText<15> found;
    forEachHeadTag(head, [&found](const DeclarationTag& tag) {
        // A lang attribute on whatever tag comes first wins, even on a meta that also gives
        // content-language.
        if (!tag.lang.empty()) {
            found = tag.lang;
        } else if (tag.name == "meta" && tag.httpEquiv == "content-language") {
            found.assign(tag.content.view());
        }
        return !found.empty();
    });
    return found;
}

std::size_t statisticsSample(std::span<const uint8_t> firstRecord, std::span<uint8_t> out) {
    const std::string_view text(reinterpret_cast<const char*>(firstRecord.data()),
                                firstRecord.size());
    // Without a body tag, i stays 0 and the whole record is sampled.
    std::size_t i = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        if (startsWithIgnoreCase(text, at, "<body")) {
            i = at;
            break;
        }
    }
    std::size_t written = 0;
    while (i < text.size() && written < out.size()) {
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        bool high = false;
        while (i < text.size() && !isBlank(text[i])) {
            high = high || static_cast<uint8_t>(text[i]) > 127;
            ++i;
        }
        // This drops ASCII words, and also the empty run left when the text ends in blanks.
        if (!high) {
            continue;
        }
        // The outer condition guarantees room for the blank, but the word after it may be cut,
        // even inside a character. Two three-byte words with high bytes and room for 5 give the
        // first word, a blank and one byte of the second.
        if (written > 0) {
            out[written++] = ' ';
        }
        for (std::size_t k = start; k < i && written < out.size(); ++k) {
            out[written++] = static_cast<uint8_t>(text[k]);
        }
    }
    return written;
}

} // namespace palmleaf
