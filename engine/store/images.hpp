#pragma once
// BMP pictures stored in records after the text. Owns `imageFile`, a second
// read-only handle on the book, independent of the text cursor.

#include "store/file_handle.hpp"

namespace palmleaf {

struct ReaderState;

struct ImageState {
    FileHandle imageFile;
};

} // namespace palmleaf
