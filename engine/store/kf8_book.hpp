#pragma once
// The KF8 part of a MobiPocket book: a book of only a KF8 part (.azw3), or
// the second half of a hybrid (a KF7 part, a BOUNDARY record, then a KF8
// part with a record 0 of its own, whose database record EXTH 121 names;
// every record number the KF8 header gives counts from that record 0).
//
// Its text records decode, one after another, to the book's text: the
// flows that the FDST table cuts it into (flow 0 the XHTML, the others CSS
// or SVG). The parts of flow 0 come from the skeleton and fragment indexes
// (kf8_index.hpp) as a reading-order map (kf8_reading_order.hpp), built at
// open from the tables alone, without decoding the text. Reading a range of
// reading order then decodes only the records it lies in, one at a time,
// through a reader's own scratch, so the book container's record cache and
// the text cursor stay as they are.
//
// Everything the part's record 0, its FDST record and its indexes say is
// checked where it is read; a fault refuses the book with its reason.

#include "base/bounded_list.hpp"
#include "base/fixed_text.hpp"
#include "store/book_container.hpp"
#include "store/kf8_reading_order.hpp"
#include "store/mobi_header.hpp"
#include "store/open_result.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace palmleaf {

// The KF8 header's fields beyond the KF7 ones, each absent (noMobiRecord)
// when the header is too short to hold it. Record numbers count from the
// KF8 part's record 0.
struct Kf8Fields {
    uint32_t fdstRecord = noMobiRecord;    // offset 192
    uint32_t fdstCount = 0;                // offset 196
    uint32_t ncxIndex = noMobiRecord;      // offset 244
    uint32_t fragmentIndex = noMobiRecord; // offset 248
    uint32_t skeletonIndex = noMobiRecord; // offset 252
    uint32_t guideIndex = noMobiRecord;    // offset 260
};

// Reads the KF8 fields of a record 0 whose MOBI header readMobiHeader has
// read into header.
void readKf8Fields(std::span<const uint8_t> record, const MobiHeader& header, Kf8Fields& fields);

// Whether the header read by readMobiHeader is a KF8 one.
bool isKf8Header(const MobiHeader& header);

enum class Kf8Layout {
    Kf8Only, // record 0 is the KF8 part's
    Hybrid,  // a KF7 part first; the KF8 part's record 0 follows the BOUNDARY
};

inline constexpr uint32_t maxKf8Flows = 1024;
inline constexpr uint32_t maxKf8Skeletons = 1 << 16;
inline constexpr uint32_t maxKf8Fragments = 1 << 18;

struct Kf8Flow {
    uint32_t start = 0; // in the decoded text
    uint32_t end = 0;
};

struct Kf8Book {
    Kf8Layout layout = Kf8Layout::Kf8Only;
    uint32_t record0 = 0; // the database record of the KF8 part's record 0
    MobiHeader header;    // the KF8 part's record 0
    Kf8Fields fields;
    BoundedList<Kf8Flow> flows;
    Kf8ReadingOrder order;
};

// Finds the KF8 part of the book open in container (after
// checkDatabaseHeader) and reads its header, FDST table and reading-order
// map. Refused when the book has no KF8 part, is protected by DRM, or its
// header, flows or part tables cannot be trusted; the detail says which.
[[nodiscard]] OpenResult openKf8Book(const ContainerState& container, Kf8Book& book);

// A reader of a KF8 book's decoded text, with its own scratch and the one
// text record it last decoded.
class Kf8TextReader {
  public:
    void clear() { loaded_ = -1; }

    // Copies the decoded text at [start, start + out.size()) into out and
    // gives the bytes copied: fewer at the end of the text or where a
    // record cannot be read or decodes short.
    std::size_t readText(const ContainerState& container, const Kf8Book& book, uint32_t start,
                         std::span<uint8_t> out);

    // Copies the bytes of reading order at [start, start + out.size()) into
    // out and gives the bytes copied, as readText does.
    std::size_t readReadingOrder(const ContainerState& container, const Kf8Book& book,
                                 uint32_t start, std::span<uint8_t> out);

  private:
    bool load(const ContainerState& container, const Kf8Book& book, int64_t record);

    FixedArray<uint8_t, recordReadScratch> stored_;
    FixedArray<uint8_t, maxRecordText> text_;
    int64_t loaded_ = -1; // the text record in text_
    int32_t length_ = 0;
};

} // namespace palmleaf
