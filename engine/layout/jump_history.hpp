#pragma once
// The places the reader left by jumps in this session, for Back and
// Forward: a bounded list in the order they were reached, with the page
// shown standing between the places behind it (Back) and the places ahead
// of it (Forward), as a browser's session history keeps them. The page
// shown is not kept here: it changes with every turn, so the caller gives
// it at each step.
//
// What it guarantees: at most maxHistoryPlaces places in all; a jump that
// would go past that forgets the oldest place. Back and Forward move one
// place across the page shown, so the places behind and ahead together
// stay in number. A place next to the page shown that is that page
// (turned back to by hand, say) is passed over rather than gone to again.
// Owns nothing of the reader's state but itself; no global.

#include "base/book_position.hpp"
#include "base/fixed_text.hpp"
#include "base/layout_snapshot.hpp"

#include <cstdint>

namespace palmleaf {

// A page as Back and Forward return to it: its start, the style there, and
// the number it was shown with.
struct HistoryPlace {
    BookPosition position;
    LayoutSnapshot style;
    int32_t pageNumber = 0;
};

inline constexpr int32_t maxHistoryPlaces = 100;

class JumpHistory {
  public:
    int32_t behind() const { return behind_; }
    int32_t ahead() const { return ahead_; }
    // Whether back (forward) from the page that starts at here would move.
    bool canGoBack(BookPosition here) const;
    bool canGoForward(BookPosition here) const;

    // Forgets every place (a new book, a new history).
    void clear();

    // A jump from left to the page at target: left goes behind, nothing
    // stays ahead. A jump that stays where it is (target is left's
    // position) changes nothing; left is not kept twice in a row.
    void jumped(const HistoryPlace& left, BookPosition target);

    // Back from the page shown (here): the nearest place behind that is not
    // here goes to target, here goes ahead. False (nothing changed) when
    // there is none.
    [[nodiscard]] bool back(const HistoryPlace& here, HistoryPlace& target);

    // Forward, likewise, to the nearest place ahead; here goes behind.
    [[nodiscard]] bool forward(const HistoryPlace& here, HistoryPlace& target);

  private:
    // places_[0, behind_) behind, oldest first; places_[behind_, behind_ +
    // ahead_) ahead, nearest first. The page shown stands between them.
    FixedArray<HistoryPlace, maxHistoryPlaces> places_;
    int32_t behind_ = 0;
    int32_t ahead_ = 0;
};

} // namespace palmleaf
