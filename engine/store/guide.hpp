#pragma once
// The guide scan at open: finds the body start, the guide references
// (table of contents and others) and the metadata position. Owns
// `guideReferences` and `metadataPosition`.

#include "store/book_position.hpp"
#include "store/fixed_text.hpp"

namespace palmleaf {

struct ReaderState;

struct GuideReference {
    FixedText<51> type;
    FixedText<127> title;
    BookPosition position;
};

struct GuideState {
    FixedList<GuideReference, 4> guideReferences; // count() is guideReferenceCount
    BookPosition metadataPosition;
};

} // namespace palmleaf
