/*
 * Walks the text token by token with a running copy of the style, so that a find can open a page
 * at the word in the style in force there. The settings persist between searches; searchForward
 * supplies the current page start, and searchForwardFrom does the walk through nextToken and
 * wordMatches.
 */
#include "layout/text_search.hpp"

#include "base/layout_snapshot.hpp"
#include "base/text_helpers.hpp"
#include "layout/layout_state.hpp"
#include "layout/paging.hpp"
#include "markup/scanner.hpp"
#include "markup/style.hpp"
#include "markup/tag.hpp"
#include "store/text_cursor.hpp"

namespace palmleaf {

namespace {

// Folds ASCII capitals only, as 'A' (65) to 'a' (97); any other byte, such as one of an accented
// letter, must match exactly.
constexpr char foldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool sameAt(std::string_view word, std::size_t at, std::string_view search, bool matchCase) {
    for (std::size_t i = 0; i < search.size(); ++i) {
        const char a = word[at + i];
        const char b = search[i];
        if (matchCase ? a != b : foldCase(a) != foldCase(b)) {
            return false;
        }
    }
    return true;
}

// Reads the next token; false when there is none. A scan that meets the
// end of the text still delivers the word read before it.
bool nextToken(MarkupState& state, Token& token, bool& more) {
    // Cleared so that a length left from the previous token cannot pass for a new word at the end.
    token.length = 0;
    more = scanForward(state, token);
    return more || token.length > 0;
}

} // namespace

bool wordMatches(std::string_view word, std::string_view search, bool wholeWord, bool matchCase) {
    if (search.empty() || search.size() > word.size()) {
        return false;
    }
    if (wholeWord) {
        return word.size() == search.size() && sameAt(word, 0, search, matchCase);
    }
    for (std::size_t at = 0; at + search.size() <= word.size(); ++at) {
        if (sameAt(word, at, search, matchCase)) {
            return true;
        }
    }
    return false;
}

void setSearchSettings(SearchState& state, std::string_view text, bool matchCase, bool wholeWord) {
    state.searchText.assign(text);
    state.searchMatchCase = matchCase;
    state.searchWholeWord = wholeWord;
}

void setSearchIgnoresDiacritics(SearchState& state, bool ignore) {
    state.searchIgnoreDiacritics = ignore;
}

bool searchForward(LayoutState& state, DrawingSurface& surface) {
    return searchForwardFrom(state, surface, state.pageStart);
}

bool searchForwardFrom(LayoutState& state, DrawingSurface& surface, BookPosition from) {
    if (!state.bookOpen || state.searchText.empty()) {
        return false;
    }
    LayoutSnapshot style;
    copySnapshot(style, state.pageStartState);
    setCursor(state, from);
    Token token;
    bool more = false;
    if (!nextToken(state, token, more)) {
        return false;
    }
    // A last word at the end of the text arrives with more already false, yet it is tested before
    // this condition stops the loop.
    while (more) {
        // The cursor stands after the current token and before the next one. Applying the current
        // tag brings style to that same place, so both fit together if the next token matches.
        const BookPosition before = getCursor(state);
        parseTag(state, token, state.currentTag);
        (void)applyTagStyle({state.typesetting, state.fontSize}, state.currentTag, style, true);
        if (!nextToken(state, token, more)) {
            return false;
        }
        if (token.isText && wordMatches(token.view(), state.searchText.view(),
                                        state.searchWholeWord, state.searchMatchCase)) {
            (void)goToPosition(state, surface, before, style);
            return true;
        }
    }
    return false;
}

} // namespace palmleaf
