#include "markup/page_words.hpp"

#include "markup/markup_state.hpp"
#include "markup/scanner.hpp"
#include "markup/token.hpp"
#include "store/text_cursor.hpp"

namespace palmleaf {

namespace {
constexpr int proposedWords = 3;
}

void defaultBookmarkName(MarkupState& state, BookPosition pageStart,
                         FixedText<maxGivenBookmarkName>& name) {
    setCursor(state, pageStart);
    name.clear();
    int words = 0;
    while (words < proposedWords) {
        Token token;
        const bool more = scanForward(state, token);
        // The scan that meets the end of the text still gives the word it
        // read; an empty token there is no word.
        if (token.isText && token.length > 0) {
            appendWhole(name, token.view(), state.bookEncoding.encoding);
            name.push(' ');
            ++words;
        }
        if (!more) {
            break;
        }
    }
}

} // namespace palmleaf
