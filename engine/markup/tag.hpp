#pragma once
// A parsed tag: upper-cased name, opening or closing, up to six attributes.
// Owns `currentTag`, the one record that callers parse into (each parse
// overwrites it; read it right after your own parse).
//
// Parsing is one pass over the token's first `length` characters and never
// reads past them: a tag cut short (no ">") ends where the token ends.
// Names are cut to 15 (tag) and 10 (attribute) characters, values to 50
// (49 when quoted); attributes past the sixth are parsed and dropped; a
// last attribute without "=" is dropped. Names compare ignoring case. The
// limits count bytes; in a UTF-8 book a cut falls before the character
// that the limit would split, so no name or value ends in half of one.

#include "base/fixed_text.hpp"
#include "markup/token.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

struct TextEncodingState;

inline constexpr int tagNameLimit = 15;
inline constexpr int attributeNameLimit = 10;
inline constexpr int attributeValueLimit = 50;
inline constexpr int quotedValueLimit = 49;
inline constexpr int attributeCapacity = 6;

struct TagAttribute {
    FixedText<attributeNameLimit> name;   // upper-cased
    FixedText<attributeValueLimit> value; // as written, quotes removed
};

struct TagRecord {
    FixedText<tagNameLimit> name; // upper-cased, without "<" and "/"
    uint8_t isOpening = 1;
    FixedArray<TagAttribute, attributeCapacity> attributes;
    int32_t attributeCount = 0; // only the first attributeCount entries count
};

struct TagState {
    TagRecord currentTag;
};

// Empty name, opening, no attributes (the entries themselves are kept).
void clearTag(TagRecord& record);

// Clears the record and fills it from a markup token. A text token, or one
// whose first character is not "<", leaves it cleared.
void parseTag(const TextEncodingState& state, const Token& token, TagRecord& record);

// The first attribute whose name equals `name` ignoring case, or null.
const TagAttribute* findAttributeEntry(const TagRecord& record, std::string_view name);

// True and the attribute's value; false and an empty result when absent.
template <std::size_t N>
bool findAttribute(const TagRecord& record, std::string_view name, FixedText<N>& result) {
    const TagAttribute* attribute = findAttributeEntry(record, name);
    result.assign(attribute ? attribute->value.view() : std::string_view{});
    return attribute != nullptr;
}

// False for a text token; otherwise whether the whole token equals `text`
// ignoring case ("<P>" equals <p> but not a P tag with attributes).
[[nodiscard]] bool tokenEquals(const Token& token, std::string_view text);

// The parser's two steps, on a read position in the token's text that they
// advance. collectWord gathers one word (up to `limit` characters kept)
// until `stop` (true, position past it) or ">" or the token's end (false);
// blanks before the word are skipped, a blank ends it, and later characters
// before the stop are ignored.
bool collectWord(const TextEncodingState& state, int& position, const Token& token, char stop,
                 FixedText<attributeValueLimit>& result, int limit);
// One NAME=value attribute into the record (when there is room); false when
// the tag has ended.
bool parseAttribute(const TextEncodingState& state, int& position, const Token& token,
                    TagRecord& record);

} // namespace palmleaf
