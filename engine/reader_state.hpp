#pragma once
// ReaderState: the one engine state. It is made of the small field groups
// that each subsystem header declares and owns, so every field is reached
// by its own name (state.pageStart, state.cursor) while each header shows
// what it owns. The engine has no global: the shell holds one instance for
// the life of the program; tests make as many as they like. ReaderState is
// large (record buffer, line buffer, table grid): keep it on the heap.

#include "base/layout_snapshot.hpp"
#include "base/text_encoding.hpp"
#include "book_open.hpp"
#include "layout/exact_pages.hpp"
#include "layout/inline_objects.hpp"
#include "layout/line_layout.hpp"
#include "layout/page_state.hpp"
#include "layout/page_text.hpp"
#include "layout/search_landing.hpp"
#include "layout/table_display.hpp"
#include "layout/tap_areas.hpp"
#include "layout/text_search.hpp"
#include "markup/guide.hpp"
#include "markup/hyphenation.hpp"
#include "markup/table_model.hpp"
#include "markup/tag.hpp"
#include "markup/token.hpp"
#include "markup/typesetting_state.hpp"
#include "store/book_container.hpp"
#include "store/bookmarks.hpp"
#include "store/images.hpp"
#include "store/mobi_book.hpp"
#include "store/state_file.hpp"
#include "store/text_cursor.hpp"
#include "surface/drawing_surface.hpp"

#include <memory>

namespace palmleaf {

struct ReaderState : ContainerState,
                     MobiState,
                     CursorState,
                     OpenState,
                     StateFileState,
                     ImageState,
                     GuideState,
                     BookmarkState,
                     ScanState,
                     TagState,
                     HyphenationState,
                     TableModelState,
                     PageState,
                     ExactPageState,
                     GeometryState,
                     LineState,
                     SurfaceState,
                     InlineObjectState,
                     TableDisplayState,
                     TapState,
                     PageTextState,
                     SearchState,
                     FoundState,
                     TextEncodingState,
                     TypesettingState {};

// Puts state into its start-up form: every field cleared, then the engine
// defaults (one column, 20-pixel margins, "Arial", white background, lines
// joined, font to be selected, no files open, no Back position).
void resetReaderState(ReaderState& state);

// A freshly reset state on the heap.
std::unique_ptr<ReaderState> makeReaderState();

} // namespace palmleaf
