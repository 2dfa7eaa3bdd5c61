#pragma once
// Searching the book text forward from the page shown. Owns the search
// settings, kept from one search to the next while the program runs.

#include "store/fixed_text.hpp"

namespace palmleaf {

struct ReaderState;

struct SearchState {
    FixedText<149> searchText;
    bool searchMatchCase = false;
    bool searchWholeWord = false;
};

} // namespace palmleaf
