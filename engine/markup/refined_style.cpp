/*
 * Works out, for one tag at a time, how it changes font size, monospace and list numbers in a
 * LayoutSnapshot. The memory between an opening tag and its closing tag is in style.stacks: a
 * count of open elements beside a small array of values, worked through push, pop and innermost.
 * Nothing is kept here between calls, so a copied snapshot carries the nesting with it. Tags have
 * to be passed in reading order, since each call builds on the counts the earlier ones left.
 */
#include "markup/refined_style.hpp"

#include "base/layout_snapshot.hpp"
#include "base/text_helpers.hpp"
#include "markup/font_sizes.hpp"
#include "markup/style.hpp"
#include "markup/tag.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace palmleaf {

namespace {

// Numbers stay well inside what a label and the arithmetic hold.
constexpr int32_t largestListNumber = 999999;

using StackEntries = FixedArray<int32_t, RefinedStacks::depth>;

// The counts come out of a snapshot, so they are brought into range before they are used as an
// index: a negative one reads as 0.
int32_t depthOf(int32_t open) {
    return std::clamp<int32_t>(open, 0, 1000);
}

// The slot of the innermost entry, or -1 when it is not kept.
int innermost(int32_t open) {
    const int32_t depth = depthOf(open);
    // With a depth of 4, counts 1 to 4 give slots 0 to 3; 0 and 5 both give -1.
    return depth >= 1 && depth <= RefinedStacks::depth ? depth - 1 : -1;
}

void push(int32_t& open, StackEntries& entries, int32_t value) {
    const int32_t depth = depthOf(open) + 1;
    // The count rises even where no value is stored, so that the closing tags of deeper elements
    // are used up before the kept entries are reached.
    open = depth;
    if (depth <= RefinedStacks::depth) {
        entries[depth - 1] = value;
    }
}

// The value the innermost entry held (0 when none is kept), taken off.
int32_t pop(int32_t& open, StackEntries& entries) {
    // The slot has to be found before the count is lowered, or the enclosing element's value would
    // be taken.
    const int slot = innermost(open);
    const int32_t value = slot >= 0 ? entries[slot] : 0;
    if (slot >= 0) {
        entries[slot] = 0;
    }
    open = std::max(0, depthOf(open) - 1);
    return value;
}

std::optional<int32_t> numberAttribute(const TagRecord& tag, std::string_view name) {
    const TagAttribute* attribute = findAttributeEntry(tag, name);
    if (attribute == nullptr) {
        return std::nullopt;
    }
    std::string_view text = attribute->value.view();
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    // The lower limit is 1 because 0 in a list's slot marks a bullet list. So "0" and "-5" give 1,
    // "7x" gives 7, and "x" or a number too large for int32_t gives nothing.
    return std::clamp(value, 1, largestListNumber);
}

} // namespace

bool applyBrowserFontSize(const TagRecord& tag, int32_t baseFontSize, LayoutSnapshot& style) {
    if (!equalsIgnoreCase(tag.name.view(), "FONT")) {
        return false;
    }
    if (tag.isOpening) {
        const TagAttribute* size = findAttributeEntry(tag, "size");
        if (size == nullptr) {
            return false;
        }
        const std::optional<int32_t> htmlSize = htmlFontSize(size->value.view());
        if (!htmlSize) {
            return false;
        }
        // The points added to the size in force, which is the base size
        // and what enclosing tags added.
        const int32_t base = std::clamp<int32_t>(baseFontSize, 1, 1000);
        const int32_t change = htmlFontPoints(*htmlSize, base) - base;
        // A change of 0 is pushed too, so that the closing tag finds an entry of its own. If
        // htmlFontPoints gives 18 for a base of 12, 6 is pushed and added to sizeChange, and the
        // closing tag takes 6 off again.
        push(style.stacks.openSizedFonts, style.stacks.fontPoints, change);
        style.sizeChange = std::clamp<int32_t>(style.sizeChange + change, -1000, 1000);
        return change != 0;
    }
    if (depthOf(style.stacks.openSizedFonts) == 0) {
        return false; // a closing FONT that closes no sized one
    }
    const int32_t change = pop(style.stacks.openSizedFonts, style.stacks.fontPoints);
    style.sizeChange = std::clamp<int32_t>(style.sizeChange - change, -1000, 1000);
    return change != 0;
}

bool applyMonospace(const TagRecord& tag, bool forward, LayoutSnapshot& style) {
    static constexpr std::string_view names[] = {"TT", "CODE", "PRE", "KBD", "SAMP"};
    const std::string_view name = tag.name.view();
    if (std::none_of(std::begin(names), std::end(names),
                     [name](std::string_view n) { return equalsIgnoreCase(name, n); })) {
        return false;
    }
    const bool wasMonospace = style.stacks.openMonospace > 0;
    // Read backward, a closing tag is where the element is entered. A count is enough here, with
    // no stored value to restore, which is why this rule can run both ways.
    const bool entering = (tag.isOpening != 0) == forward;
    const int32_t open = depthOf(style.stacks.openMonospace);
    style.stacks.openMonospace = entering ? depthOf(open + 1) : std::max(0, open - 1);
    // The design's rows set CODE, KBD and SAMP in italics; a browser sets
    // them upright, as TT and PRE.
    const bool upright = entering && style.italic != 0 && findStyleTag(name) != nullptr;
    if (upright) {
        style.italic = 0;
    }
    // Going from one open element to two changes nothing visible, so a nested tag reports true
    // only when it also cleared the italics.
    return upright || wasMonospace != (style.stacks.openMonospace > 0);
}

void applyListNumbering(const TagRecord& tag, LayoutSnapshot& style) {
    const std::string_view name = tag.name.view();
    if (equalsIgnoreCase(name, "LI")) {
        if (tag.isOpening) {
            (void)takeListNumber(tag, style);
        }
        return;
    }
    const bool ordered = equalsIgnoreCase(name, "OL");
    if (!ordered && !equalsIgnoreCase(name, "UL")) {
        return;
    }
    if (tag.isOpening) {
        // A bullet list pushes 0 rather than nothing, so that its closing tag does not take off
        // the numbered list around it.
        push(style.stacks.openLists, style.stacks.listNumbers,
             ordered ? numberAttribute(tag, "start").value_or(1) : 0);
    } else if (depthOf(style.stacks.openLists) > 0) {
        (void)pop(style.stacks.openLists, style.stacks.listNumbers);
    }
}

int32_t takeListNumber(const TagRecord& tag, LayoutSnapshot& style) {
    StackEntries& numbers = style.stacks.listNumbers;
    const int slot = innermost(style.stacks.openLists);
    if (slot < 0 || numbers[slot] <= 0) {
        return 0;
    }
    const int32_t number =
        numberAttribute(tag, "value").value_or(std::min(numbers[slot], largestListNumber));
    // The slot holds the next number. In a list with start 3 the first item takes 3 and leaves 4;
    // an item with value 10 then takes 10 and leaves 11.
    numbers[slot] = std::min(number + 1, largestListNumber);
    return number;
}

int32_t currentListNumber(const LayoutSnapshot& style) {
    const StackEntries& numbers = style.stacks.listNumbers;
    const int slot = innermost(style.stacks.openLists);
    // The slot is one ahead of the last item: after items 1 and 2 it holds 3, which gives 2. A new
    // list starting at 1 gives 0.
    return slot >= 0 && numbers[slot] > 1 ? numbers[slot] - 1 : 0;
}

int32_t fontSizeChange(const LayoutSnapshot& style) {
    // The count may exceed the array, so the sum stops at the stored entries.
    const int32_t kept =
        std::min<int32_t>(depthOf(style.stacks.openSizedFonts), RefinedStacks::depth);
    int32_t sum = 0;
    for (int32_t i = 0; i < kept; ++i) {
        sum = std::clamp<int32_t>(sum + style.stacks.fontPoints[i], -1000, 1000);
    }
    return sum;
}

FixedText<12> listNumberLabel(int32_t number) {
    std::array<char, 12> digits{};
    // One place is held back for the point. The longest int32_t, -2147483648, fills the other 11.
    auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size() - 1, number);
    FixedText<12> label;
    if (error == std::errc()) {
        label.assign(
            std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
    }
    label.push('.');
    return label;
}

} // namespace palmleaf
