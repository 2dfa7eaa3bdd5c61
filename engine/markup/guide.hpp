#pragma once
// The guide scan at open: reads the first tokens of the text as HTML to
// decide whether the book is HTML, to find where its body begins and to
// collect the guide (reference tags naming the table of contents and other
// landmarks by file position) and the metadata position. Owns
// `guideReferences` and `metadataPosition`; sets `documentKind` and resets
// `backPosition`/`backState`. Bounded: at most 300 tokens, whatever the book.

#include "base/book_position.hpp"
#include "base/fixed_text.hpp"

namespace palmleaf {

struct MarkupState;
struct TagRecord;

inline constexpr int guideReferenceCapacity = 4;
// Tokens read after the first one, which is passed over unexamined.
inline constexpr int guideTokenLimit = 299;

struct GuideReference {
    FixedText<51> type;
    FixedText<127> title;
    BookPosition position; // no position without a usable filepos
};

struct GuideState {
    // guideReferences.count() is guideReferenceCount
    FixedList<GuideReference, guideReferenceCapacity> guideReferences;
    BookPosition metadataPosition;
};

// Scans from `lowerBound`; gives the position just after the first opening
// BODY tag among the examined tokens (documentKind becomes Html), or the
// scan's start when there is none (documentKind becomes Html when an
// opening HTML tag was seen, otherwise stays as it was). The caller makes
// the result the lower bound.
BookPosition scanGuide(MarkupState& state);

// Records a REFERENCE tag (opening or closing, while there is room) or a
// METADATA tag.
void collectGuideEntry(MarkupState& state, const TagRecord& tag);

// The position of the first reference whose type is "toc" ignoring case;
// no position when there is none.
BookPosition findTableOfContents(const GuideState& state);

} // namespace palmleaf
