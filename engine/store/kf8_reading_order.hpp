#pragma once
// The reading order of a KF8 book, from its skeleton and fragment tables
// alone. The XHTML flow stores each part as a skeleton (the part's markup
// with its body content taken out) followed by the fragments that go into
// it; a fragment names where it is inserted, counted in the part as it
// stands when its turn comes. Rebuilding the parts would mean decoding the
// whole flow at open; instead the map keeps, for each part, the ranges of
// the decoded text that make it up, in order (its pieces), so that a
// position in reading order (parts one after another) leads to a byte of
// the decoded text and only the records that hold it need decoding.
//
// The tables are outside input: a skeleton or fragment outside the flow, an
// insert position outside its part, or a part that needs more work than a
// sound book could give is a fault (Kf8MapFault), never a read outside the
// flow.

#include "base/bounded_list.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace palmleaf {

// A part's skeleton: where it lies in the flow and how many of the
// fragment table's entries, from the next one on, go into it.
struct Kf8Skeleton {
    uint32_t start = 0;
    uint32_t length = 0;
    uint32_t fragmentCount = 0;
};

// A fragment: where it goes (the flow offset of the part's skeleton plus
// its place in the part) and how long it is. Fragments lie in the flow in
// table order, each part's right after its skeleton.
struct Kf8Fragment {
    uint32_t insertPosition = 0;
    uint32_t length = 0;
};

// A range of the decoded text at a place in reading order.
struct Kf8Piece {
    uint32_t readingStart = 0; // in reading order
    uint32_t textStart = 0;    // in the decoded text
    uint32_t length = 0;
};

struct Kf8Part {
    uint32_t readingStart = 0;
    uint32_t length = 0;
    uint32_t firstPiece = 0;
    uint32_t pieceCount = 0;
};

enum class Kf8MapFault {
    None,
    NoRoom,            // the tables could not be allocated
    FragmentCount,     // the skeletons name more fragments than the table holds
    SkeletonOutside,   // a skeleton outside the flow, or not after the one before
    FragmentOutside,   // a fragment past the end of the flow
    InsertOutside,     // an insert position outside its part
    TooLarge,          // a part or the whole longer than 32-bit positions reach
    TooManyInsertions, // a part needs more work than a sound book's
};

std::string_view kf8MapFaultText(Kf8MapFault fault);

// A part may take at most this many fragments.
inline constexpr uint32_t maxFragmentsPerPart = 1 << 14;

class Kf8ReadingOrder {
  public:
    // Builds the map of the flow that lies at [flowStart, flowStart +
    // flowLength) of the decoded text. On a fault the map is empty.
    [[nodiscard]] Kf8MapFault build(std::span<const Kf8Skeleton> skeletons,
                                    std::span<const Kf8Fragment> fragments, uint32_t flowStart,
                                    uint32_t flowLength);
    void clear();

    std::span<const Kf8Part> parts() const { return parts_.items(); }
    // The pieces of part, in order.
    std::span<const Kf8Piece> pieces(const Kf8Part& part) const;
    // Every part, one after another.
    uint32_t length() const { return length_; }

    // The part that holds reading position, if any.
    std::optional<uint32_t> partAt(uint32_t position) const;
    // The piece of part that holds position, if any.
    const Kf8Piece* pieceAt(const Kf8Part& part, uint32_t position) const;
    // The reading position of offset bytes into fragment fid, as links
    // name it (kindle:pos:fid:...:off:...); nothing for a fragment the
    // table does not hold or a place past the end of its part.
    std::optional<uint32_t> fragmentPosition(uint32_t fid, uint32_t offset) const;

  private:
    BoundedList<Kf8Part> parts_;
    BoundedList<Kf8Piece> pieces_;
    // Per fragment: its part and its place in the part when inserted.
    struct Placed {
        uint32_t part = 0;
        uint32_t offset = 0;
    };
    BoundedList<Placed> placed_;
    uint32_t length_ = 0;
};

} // namespace palmleaf
