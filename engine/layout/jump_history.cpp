/*
 * Keeps both directions of travel in one array split at behind_, so a step exchanges the page
 * shown for the place beside the split and moves the split by one. A jump cuts off the part ahead;
 * places equal to the page shown are removed as a step meets them.
 */
#include "layout/jump_history.hpp"

namespace palmleaf {

void JumpHistory::clear() {
    behind_ = 0;
    ahead_ = 0;
}

bool JumpHistory::canGoBack(BookPosition here) const {
    // Looks past the nearest place because back drops matching ones until it finds another page.
    for (int32_t i = behind_ - 1; i >= 0; --i) {
        if (places_[i].position != here) {
            return true;
        }
    }
    return false;
}

bool JumpHistory::canGoForward(BookPosition here) const {
    for (int32_t i = behind_; i < behind_ + ahead_; ++i) {
        if (places_[i].position != here) {
            return true;
        }
    }
    return false;
}

void JumpHistory::jumped(const HistoryPlace& left, BookPosition target) {
    if (left.position == target || isNoPosition(left.position)) {
        return;
    }
    // Done before the capacity test below, which can then count behind_ alone.
    ahead_ = 0;
    if (behind_ > 0 && places_[behind_ - 1].position == left.position) {
        places_[behind_ - 1] = left; // the same page, in the style it was left in
        return;
    }
    if (behind_ == maxHistoryPlaces) {
        for (int32_t i = 1; i < behind_; ++i) {
            places_[i - 1] = places_[i];
        }
        behind_ -= 1;
    }
    places_[behind_] = left;
    behind_ += 1;
}

bool JumpHistory::back(const HistoryPlace& here, HistoryPlace& target) {
    // Places behind that are the page shown are dropped: going there would
    // not move.
    while (behind_ > 0 && places_[behind_ - 1].position == here.position) {
        // Closes the gap, since the places ahead must start right at behind_.
        for (int32_t i = behind_; i < behind_ + ahead_; ++i) {
            places_[i - 1] = places_[i];
        }
        behind_ -= 1;
    }
    if (behind_ == 0) {
        return false;
    }
    // Written before here is read, so the two must be separate objects. From [A, B | C] at P,
    // target is B and the list becomes [A | P, C].
    target = places_[behind_ - 1];
    places_[behind_ - 1] = here;
    behind_ -= 1;
    ahead_ += 1;
    return true;
}

bool JumpHistory::forward(const HistoryPlace& here, HistoryPlace& target) {
    while (ahead_ > 0 && places_[behind_].position == here.position) {
        for (int32_t i = behind_ + 1; i < behind_ + ahead_; ++i) {
            places_[i - 1] = places_[i];
        }
        ahead_ -= 1;
    }
    if (ahead_ == 0) {
        return false;
    }
    target = places_[behind_];
    // From [A | C, D] at P, this leaves [A, P | D].
    places_[behind_] = here;
    behind_ += 1;
    ahead_ -= 1;
    return true;
}

} // namespace palmleaf
