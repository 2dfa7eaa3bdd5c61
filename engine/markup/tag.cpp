#include "markup/tag.hpp"

#include "base/text_encoding.hpp"
#include "base/text_helpers.hpp"

namespace palmleaf {

namespace {

// The token's character at position; the token's end reads as ">", which
// ends every collection, so parsing never goes past `length`.
bool atEnd(const Token& token, int position) {
    return position < 0 || static_cast<std::size_t>(position) >= token.view().size();
}

char characterAt(const Token& token, int position) {
    return atEnd(token, position) ? '>' : token.text[position];
}

// A word or value as collected: up to its limit and, in a multi-byte
// encoding, the rest of a character the limit falls inside, so that the
// cut can be made before that character rather than through it.
using Collected = FixedText<attributeValueLimit + longestUtf8Sequence - 1>;

int collectionLimit(const TextEncodingState& state, int limit) {
    return isMultiByte(state.bookEncoding.encoding) ? limit + longestUtf8Sequence - 1 : limit;
}

// The collected bytes, cut to at most limit between two characters of the
// book's encoding (in an 8-bit book simply the first limit bytes).
template <std::size_t N>
void keepWhole(const TextEncodingState& state, const Collected& collected, int limit,
               FixedText<N>& result) {
    const std::string_view text = collected.view();
    const std::size_t kept = cutLength(state.bookEncoding.encoding,
                                       {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                                       static_cast<std::size_t>(limit));
    result.assign(text.substr(0, kept));
}

} // namespace

void clearTag(TagRecord& record) {
    record.name.clear();
    record.isOpening = 1;
    record.attributeCount = 0;
}

bool collectWord(const TextEncodingState& state, int& position, const Token& token, char stop,
                 FixedText<attributeValueLimit>& result, int limit) {
    enum class Phase { Before, In, After } phase = Phase::Before;
    Collected collected;
    const int collecting = collectionLimit(state, limit);
    bool stopped = false;
    for (;; ++position) {
        if (atEnd(token, position)) {
            break;
        }
        const char c = token.text[position];
        if (c == stop) {
            ++position;
            stopped = true;
            break;
        }
        if (c == '>') {
            ++position;
            break;
        }
        if (c == ' ') {
            if (phase == Phase::In) {
                phase = Phase::After;
            }
        } else if (phase != Phase::After) {
            phase = Phase::In;
            if (static_cast<int>(collected.size()) < collecting) {
                collected.push(c);
            }
        }
    }
    keepWhole(state, collected, limit, result);
    return stopped;
}

bool parseAttribute(const TextEncodingState& state, int& position, const Token& token,
                    TagRecord& record) {
    FixedText<attributeValueLimit> name;
    if (!collectWord(state, position, token, '=', name, attributeNameLimit)) {
        return false; // a last attribute without "=" is dropped
    }
    FixedText<attributeValueLimit> value;
    bool more = false;
    const char quote = atEnd(token, position) ? '\0' : characterAt(token, position);
    if (quote == '"' || quote == '\'') {
        Collected collected;
        const int collecting = collectionLimit(state, quotedValueLimit);
        ++position;
        for (;; ++position) {
            const char c = characterAt(token, position);
            if (c == quote) {
                ++position;
                more = true;
                break;
            }
            if (c == '>') { // a quote left open ends the tag here
                ++position;
                break;
            }
            if (static_cast<int>(collected.size()) < collecting) {
                collected.push(c);
            }
        }
        keepWhole(state, collected, quotedValueLimit, value);
    } else {
        more = collectWord(state, position, token, ' ', value, attributeValueLimit);
    }
    if (record.attributeCount < attributeCapacity) {
        TagAttribute& attribute = record.attributes[record.attributeCount];
        attribute.name.assign(name.view());
        upperCaseInPlace(attribute.name);
        attribute.value.assign(value.view()); // as written, cut between characters
        ++record.attributeCount;
    }
    return more;
}

void parseTag(const TextEncodingState& state, const Token& token, TagRecord& record) {
    clearTag(record);
    if (token.isText != 0 || atEnd(token, 0) || token.text[0] != '<') {
        return;
    }
    int position = 1;
    if (!atEnd(token, 1) && token.text[1] == '/') {
        record.isOpening = 0;
        position = 2;
    }
    FixedText<attributeValueLimit> name;
    const bool more = collectWord(state, position, token, ' ', name, tagNameLimit);
    record.name.assign(name.view());
    upperCaseInPlace(record.name);
    if (more) {
        while (parseAttribute(state, position, token, record)) {
        }
    }
}

const TagAttribute* findAttributeEntry(const TagRecord& record, std::string_view name) {
    const int count =
        record.attributeCount < attributeCapacity ? record.attributeCount : attributeCapacity;
    for (int k = 0; k < count; ++k) {
        if (equalsIgnoreCase(record.attributes[k].name.view(), name)) {
            return &record.attributes[k];
        }
    }
    return nullptr;
}

bool tokenEquals(const Token& token, std::string_view text) {
    return token.isText != 1 && equalsIgnoreCase(token.view(), text);
}

} // namespace palmleaf
