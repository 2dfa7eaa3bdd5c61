/*
 * Turns a book's NCX and guide indexes into lists of entries with text and a reading position.
 * Both go through readNavigation, which empties and reserves the list, then lets readIndex feed a
 * visitor that builds one list item per index entry. The visitors resolve places through the
 * book's reading order, so that map has to be built first; with an empty map the entries are kept
 * without positions.
 */
#include "store/kf8_navigation.hpp"

#include "store/kf8_book.hpp"

namespace palmleaf {

namespace {

// The NCX's tags.
constexpr uint8_t ncxLabelTag = 3;
constexpr uint8_t ncxDepthTag = 4;
constexpr uint8_t ncxParentTag = 21;
// The guide's title tag; both name their place with the fragment tag.
constexpr uint8_t guideTitleTag = 1;
constexpr uint8_t placeTag = 6; // fragment number, offset in it

// Both numbers are needed: an entry with a fragment number but no offset gets no position, just
// like one whose place the map refuses.
std::optional<uint32_t> placeOf(const IndexEntry& entry, const Kf8ReadingOrder& order) {
    const TagValues* place = entry.find(placeTag);
    if (!place || place->count < 2) {
        return std::nullopt;
    }
    return order.fragmentPosition(place->values[0], place->values[1]);
}

class NcxReader : public IndexVisitor {
  public:
    NcxReader(const Kf8ReadingOrder& order, BoundedList<Kf8NcxEntry>& entries)
        : order_(order), entries_(entries) {}

    bool entry(const IndexEntry& entry, const CncxStrings& strings) override {
        Kf8NcxEntry ncx;
        // For a missing tag, noString asks for record 65535, far past the 64 a CncxStrings can
        // hold, so the label comes out empty.
        ncx.label.assign(strings.at(entry.value(ncxLabelTag, 0, noString)));
        // Capped while still unsigned, so a huge depth becomes 255 and cannot turn negative in the
        // cast.
        ncx.depth = static_cast<int32_t>(std::min<uint32_t>(entry.value(ncxDepthTag, 0, 0), 255));
        // A parent is an earlier entry; any other number is none.
        const uint32_t parent = entry.value(ncxParentTag, 0, noString);
        // The list holds just the earlier entries here, so its count is this entry's own number:
        // entry 5 may name parents 0 to 4. This needs the list to start empty and no entry to be
        // skipped.
        ncx.parent = parent < entries_.count() ? static_cast<int32_t>(parent) : -1;
        ncx.position = placeOf(entry, order_);
        return entries_.push(ncx);
    }

  private:
    static constexpr uint32_t noString = 0xffffffffu;
    const Kf8ReadingOrder& order_;
    BoundedList<Kf8NcxEntry>& entries_;
};

class GuideReader : public IndexVisitor {
  public:
    GuideReader(const Kf8ReadingOrder& order, BoundedList<Kf8GuideEntry>& entries)
        : order_(order), entries_(entries) {}

    bool entry(const IndexEntry& entry, const CncxStrings& strings) override {
        Kf8GuideEntry guide;
        // The guide keeps its type in the entry's label itself, while the title is looked up among
        // the CNCX strings.
        guide.type.assign(entry.labelText());
        guide.title.assign(strings.at(entry.value(guideTitleTag, 0, 0xffffffffu)));
        guide.position = placeOf(entry, order_);
        return entries_.push(guide);
    }

  private:
    const Kf8ReadingOrder& order_;
    BoundedList<Kf8GuideEntry>& entries_;
};

template <typename Entry, typename Reader>
IndexFault readNavigation(const ContainerState& container, const Kf8Book& book, uint32_t index,
                          uint32_t capacity, BoundedList<Entry>& entries) {
    // Cleared before anything can fail, so no entries of another book remain. A fault midway
    // leaves those read before it in the list.
    entries.clear();
    if (index == noMobiRecord) {
        return IndexFault::None;
    }
    if (!entries.reserve(capacity)) {
        return IndexFault::TooLarge;
    }
    Reader reader(book.order, entries);
    // The index number counts from the book's record0; widening before the addition keeps the sum
    // from wrapping.
    return readIndex(container, int64_t{book.record0} + index, reader);
}

} // namespace

IndexFault readKf8Ncx(const ContainerState& container, const Kf8Book& book,
                      BoundedList<Kf8NcxEntry>& entries) {
    return readNavigation<Kf8NcxEntry, NcxReader>(container, book, book.fields.ncxIndex,
                                                  maxKf8NcxEntries, entries);
}

IndexFault readKf8Guide(const ContainerState& container, const Kf8Book& book,
                        BoundedList<Kf8GuideEntry>& entries) {
    return readNavigation<Kf8GuideEntry, GuideReader>(container, book, book.fields.guideIndex,
                                                      maxKf8GuideEntries, entries);
}

} // namespace palmleaf
