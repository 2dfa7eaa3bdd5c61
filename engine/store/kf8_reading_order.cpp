/*
 * Maps positions in a book's reading order to places in its stored text. In the flow each skeleton
 * is followed by its fragments, while the reader sees the fragments inserted into the skeleton;
 * build() replays those insertions and records the result as parts, each a run of pieces that
 * point into the text. The lookups search these tables, and fragmentPosition uses a third one that
 * notes where each fragment went in. A failed build leaves the map empty, so lookups then find
 * nothing.
 */
#include "store/kf8_reading_order.hpp"

#include <algorithm>
#include <limits>

namespace palmleaf {

namespace {

// A sound book inserts each fragment near the end of its part, so finding
// the place and moving the pieces after it costs little; this bounds the
// whole build for a table that inserts far from the end every time.
constexpr uint64_t maxInsertionWork = uint64_t{1} << 26;
constexpr uint64_t maxPosition = std::numeric_limits<uint32_t>::max();

} // namespace

std::string_view kf8MapFaultText(Kf8MapFault fault) {
    switch (fault) {
    case Kf8MapFault::None:
        return {};
    case Kf8MapFault::NoRoom:
        return "no room for its part tables";
    case Kf8MapFault::FragmentCount:
        return "a skeleton names missing fragments";
    case Kf8MapFault::SkeletonOutside:
        return "a skeleton outside its flow";
    case Kf8MapFault::FragmentOutside:
        return "a fragment outside its flow";
    case Kf8MapFault::InsertOutside:
        return "a fragment inserted outside its part";
    case Kf8MapFault::TooLarge:
        return "parts too long";
    case Kf8MapFault::TooManyInsertions:
        return "a part of too many fragments";
    }
    return "damaged part tables";
}

void Kf8ReadingOrder::clear() {
    parts_.clear();
    pieces_.clear();
    placed_.clear();
    length_ = 0;
}

Kf8MapFault Kf8ReadingOrder::build(std::span<const Kf8Skeleton> skeletons,
                                   std::span<const Kf8Fragment> fragments, uint32_t flowStart,
                                   uint32_t flowLength) {
    clear();
    // With the flow's end within 32 bits, the additions of flowStart to places inside the flow
    // below cannot overflow.
    if (uint64_t{flowStart} + flowLength > maxPosition) {
        return Kf8MapFault::TooLarge;
    }
    // A skeleton gives one piece at most, and a fragment up to two: itself and the tail of the
    // piece it splits. Two skeletons with five fragments need no more than 12.
    if (!parts_.reserve(skeletons.size()) ||
        !pieces_.reserve(skeletons.size() + 2 * fragments.size()) ||
        !placed_.reserve(fragments.size())) {
        clear();
        return Kf8MapFault::NoRoom;
    }
    const auto fail = [this](Kf8MapFault fault) {
        clear();
        return fault;
    };
    std::size_t next = 0; // the next fragment of the table
    uint64_t flowAt = 0;  // where the previous part's fragments end in the flow
    uint64_t reading = 0; // where the next part starts in reading order
    uint64_t work = 0;
    for (std::size_t k = 0; k < skeletons.size(); ++k) {
        const Kf8Skeleton& skeleton = skeletons[k];
        // Parts may leave gaps in the flow but not overlap: a skeleton starts at or after the end
        // of the previous part's last fragment.
        if (skeleton.start < flowAt || uint64_t{skeleton.start} + skeleton.length > flowLength) {
            return fail(Kf8MapFault::SkeletonOutside);
        }
        if (skeleton.fragmentCount > fragments.size() - next) {
            return fail(Kf8MapFault::FragmentCount);
        }
        if (skeleton.fragmentCount > maxFragmentsPerPart) {
            return fail(Kf8MapFault::TooManyInsertions);
        }
        const std::size_t first = pieces_.count();
        // Offsets in the part while it is built; made reading positions at
        // the end.
        if (skeleton.length > 0 &&
            !pieces_.push({0, flowStart + skeleton.start, skeleton.length})) {
            return fail(Kf8MapFault::NoRoom);
        }
        uint64_t partLength = skeleton.length;
        // Fragment text is taken back to back from the skeleton's end. This never exceeds
        // flowLength, which keeps the subtraction in the fragment check from wrapping.
        uint64_t fragmentAt = uint64_t{skeleton.start} + skeleton.length;
        for (uint32_t j = 0; j < skeleton.fragmentCount; ++j, ++next) {
            const Kf8Fragment& fragment = fragments[next];
            // The insert position is counted from the same origin as the skeleton's start, but
            // within the part as grown so far, so earlier fragments count. A place equal to
            // partLength appends.
            if (fragment.insertPosition < skeleton.start ||
                fragment.insertPosition - skeleton.start > partLength) {
                return fail(Kf8MapFault::InsertOutside);
            }
            if (fragment.length > flowLength - fragmentAt) {
                return fail(Kf8MapFault::FragmentOutside);
            }
            const uint32_t at = fragment.insertPosition - skeleton.start;
            // Empty fragments are noted too, although they make no piece, because lookups use the
            // fragment's number in the table as the index here.
            if (!placed_.push({static_cast<uint32_t>(k), at})) {
                return fail(Kf8MapFault::NoRoom);
            }
            if (fragment.length > 0) {
                // The piece the place falls in, looked for from the end:
                // every piece from i on starts at or after the place, the
                // one before it (if any) before the place.
                std::size_t i = pieces_.count();
                // A piece that starts exactly at the place ends up behind the new fragment, so of
                // two fragments inserted at the same offset the later one is read first.
                while (i > first && pieces_[i - 1].readingStart >= at) {
                    --i;
                }
                if (i > first) {
                    Kf8Piece& before = pieces_[i - 1];
                    const uint32_t into = at - before.readingStart;
                    // If the place is just where the piece ends, nothing is split. Otherwise both
                    // halves have some length, as the piece starts before the place.
                    if (into < before.length) {
                        // Split it: its tail goes after the fragment.
                        const Kf8Piece tail{at, before.textStart + into, before.length - into};
                        before.length = into;
                        if (!pieces_.insert(i, tail)) {
                            return fail(Kf8MapFault::NoRoom);
                        }
                    }
                }
                // Counts the part's pieces as the most that the search and the moves can touch.
                // The sum runs on over all parts, so many middling parts are bounded as well as
                // one large one.
                work += pieces_.count() - first;
                if (work > maxInsertionWork) {
                    return fail(Kf8MapFault::TooManyInsertions);
                }
                if (!pieces_.insert(
                        i, {at, static_cast<uint32_t>(flowStart + fragmentAt), fragment.length})) {
                    return fail(Kf8MapFault::NoRoom);
                }
                for (std::size_t m = i + 1; m < pieces_.count(); ++m) {
                    pieces_[m].readingStart += fragment.length;
                }
            }
            partLength += fragment.length;
            fragmentAt += fragment.length;
            if (partLength > maxPosition) {
                return fail(Kf8MapFault::TooLarge);
            }
        }
        if (reading + partLength > maxPosition) {
            return fail(Kf8MapFault::TooLarge);
        }
        // Until now the pieces held offsets in their part; adding the part's start makes them
        // positions in the whole book, in the ascending order pieceAt searches by.
        for (std::size_t m = first; m < pieces_.count(); ++m) {
            pieces_[m].readingStart += static_cast<uint32_t>(reading);
        }
        if (!parts_.push({static_cast<uint32_t>(reading), static_cast<uint32_t>(partLength),
                          static_cast<uint32_t>(first),
                          static_cast<uint32_t>(pieces_.count() - first)})) {
            return fail(Kf8MapFault::NoRoom);
        }
        reading += partLength;
        flowAt = fragmentAt;
    }
    // Set last, so a build that fails keeps the length of zero that clear() gave.
    length_ = static_cast<uint32_t>(reading);
    return Kf8MapFault::None;
}

std::span<const Kf8Piece> Kf8ReadingOrder::pieces(const Kf8Part& part) const {
    const std::span<const Kf8Piece> all = pieces_.items();
    // A part that does not fit this map's pieces gives an empty span; the second test subtracts so
    // that the sum cannot overflow.
    if (part.firstPiece > all.size() || part.pieceCount > all.size() - part.firstPiece) {
        return {};
    }
    return all.subspan(part.firstPiece, part.pieceCount);
}

// Finds the last part that starts at or before position. With part lengths 10, 0 and 5 the starts
// are 0, 10 and 10, so position 10 gives part 2 and the empty part is passed over.
std::optional<uint32_t> Kf8ReadingOrder::partAt(uint32_t position) const {
    const std::span<const Kf8Part> all = parts_.items();
    const auto after =
        std::upper_bound(all.begin(), all.end(), position,
                         [](uint32_t p, const Kf8Part& part) { return p < part.readingStart; });
    if (after == all.begin()) {
        return std::nullopt;
    }
    const Kf8Part& part = *(after - 1);
    if (position - part.readingStart >= part.length) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(after - 1 - all.begin());
}

// The position is one in the whole book, not an offset in the part. The pointer goes into the
// map's own table, so it must not be kept across a clear() or a new build().
const Kf8Piece* Kf8ReadingOrder::pieceAt(const Kf8Part& part, uint32_t position) const {
    const std::span<const Kf8Piece> own = pieces(part);
    const auto after =
        std::upper_bound(own.begin(), own.end(), position,
                         [](uint32_t p, const Kf8Piece& piece) { return p < piece.readingStart; });
    if (after == own.begin()) {
        return nullptr;
    }
    const Kf8Piece& piece = *(after - 1);
    return position - piece.readingStart < piece.length ? &piece : nullptr;
}

std::optional<uint32_t> Kf8ReadingOrder::fragmentPosition(uint32_t fid, uint32_t offset) const {
    if (fid >= placed_.count()) {
        return std::nullopt;
    }
    const Placed& placed = placed_[fid];
    const Kf8Part& part = parts_[placed.part];
    // The end of the part is allowed, so the result may equal the next part's start or, in the
    // last part, the book's length, where partAt finds nothing. The offset is held to the part's
    // end and not to the fragment's. For a part at 1000, a fragment placed at 40 and offset 10
    // give 1050.
    if (uint64_t{placed.offset} + offset > part.length) {
        return std::nullopt;
    }
    return part.readingStart + placed.offset + offset;
}

} // namespace palmleaf
