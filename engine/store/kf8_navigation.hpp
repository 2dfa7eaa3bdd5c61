#pragma once
// The navigation a KF8 book carries in its indexes: the NCX (its table of
// contents: a label, a depth and a place for each entry, in document
// order) and the guide (typed references such as "toc" or "text"). Each
// entry's place is a fragment and an offset in it, as kindle:pos links
// name places, turned into a position in reading order through the book's
// reading-order map (kf8_reading_order.hpp); a place the map does not hold
// is kept as no position, and the entry stays.

#include "base/bounded_list.hpp"
#include "base/fixed_text.hpp"
#include "store/kf8_index.hpp"

#include <cstdint>
#include <optional>

namespace palmleaf {

struct ContainerState;
struct Kf8Book;

inline constexpr uint32_t maxKf8NcxEntries = 1 << 14;
inline constexpr uint32_t maxKf8GuideEntries = 256;

struct Kf8NcxEntry {
    FixedText<255> label;
    int32_t depth = 0;
    int32_t parent = -1; // the entry's parent in the list, -1 at the top
    std::optional<uint32_t> position;
};

struct Kf8GuideEntry {
    FixedText<63> type; // "toc", "text", "cover"...
    FixedText<255> title;
    std::optional<uint32_t> position;
};

// Reads the book's NCX index into entries (emptied first; none when the
// book has no NCX index). Entries past maxKf8NcxEntries are left out.
[[nodiscard]] IndexFault readKf8Ncx(const ContainerState& container, const Kf8Book& book,
                                    BoundedList<Kf8NcxEntry>& entries);

// Reads the book's guide index into entries, as readKf8Ncx does.
[[nodiscard]] IndexFault readKf8Guide(const ContainerState& container, const Kf8Book& book,
                                      BoundedList<Kf8GuideEntry>& entries);

} // namespace palmleaf
