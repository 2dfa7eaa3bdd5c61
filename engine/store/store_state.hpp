#pragma once
// The store level's share of the engine state: the parts of the store and
// the levels below it. A store operation that needs more than one part
// takes this; one that needs a single part takes that part. The markup
// level's state builds on it, so every caller above can pass its own.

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

struct StoreState : SurfaceState,
                    OpenState,
                    ContainerState,
                    MobiState,
                    CursorState,
                    StateFileState,
                    ImageState,
                    BookmarkState {};

} // namespace palmleaf
