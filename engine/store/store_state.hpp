#pragma once
// The store level's share of the engine state: the parts of the store and
// the levels below it. A store operation takes the one part it uses, or
// the smallest of these aggregates that holds the parts it uses; only one
// that reaches across many takes StoreState. The markup level's state
// builds on it, so every caller above can pass its own.

#include "base/text_encoding.hpp"
#include "store/book_container.hpp"
#include "store/bookmarks.hpp"
#include "store/images.hpp"
#include "store/mobi_book.hpp"
#include "store/open_state.hpp"
#include "store/state_file.hpp"
#include "store/text_cursor.hpp"
#include "surface/drawing_surface.hpp"

namespace palmleaf {

// What loading and decoding a text record uses: the container and its
// record cache, and for a MOBI book its header and tables.
struct RecordState : ContainerState, MobiState {};

// What the text cursor uses: the cursor and the records it reads through.
struct TextState : RecordState, CursorState {};

struct StoreState : SurfaceState,
                    OpenState,
                    TextState,
                    StateFileState,
                    ImageState,
                    BookmarkState {};

} // namespace palmleaf
