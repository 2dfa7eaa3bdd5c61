#pragma once
// The per-book reading-state file (".qvn", format 21, little-endian field
// by field; the earlier form without a format number is read too). Owns
// `stateFile` and `statePath`.

#include "store/book_open.hpp"
#include "store/file_handle.hpp"
#include "store/fixed_text.hpp"

namespace palmleaf {

struct ReaderState;

struct StateFileState {
    FileHandle stateFile;
    FixedText<maxBookPath + 4> statePath;
};

} // namespace palmleaf
