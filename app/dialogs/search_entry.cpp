#include "app/dialogs/search_entry.hpp"

#include "app/core/book_text_codec.hpp"
#include "base/text_encoding.hpp"
#include "layout/text_search.hpp"
#include "reader_state.hpp"

#include <string>

namespace palmleaf::app {

bool SearchEntry::enter(ReaderState& state, const QString& text) {
    text_ = text;
    setSearchSettings(state, {}, state.searchMatchCase, state.searchWholeWord);
    return encode(state);
}

bool SearchEntry::encode(ReaderState& state) const {
    if (text_.isEmpty()) {
        return true;
    }
    std::string bytes;
    const bool representable = toBookText(state, text_, bytes);
    // The field counts characters, the engine's text bytes: a UTF-8 text
    // too long for it ends at the last whole character that fits.
    FixedText<searchTextLimit> cut;
    assignWhole(cut, bytes, state.bookEncoding.encoding);
    setSearchSettings(state, cut.view(), state.searchMatchCase, state.searchWholeWord);
    return representable;
}

QString SearchEntry::shown(const ReaderState& state) const {
    return text_.isEmpty() ? fromBookText(state, state.searchText.view()) : text_;
}

} // namespace palmleaf::app
