#pragma once
// Selectors: reading a rule's prelude into the sheet, and matching one
// against an element.
//
// The reader keeps type, universal, class, id, attribute-presence and
// :first-child selectors, joined by descendant (blank) and child (">")
// combinators, and grouped by commas, each member of a group stored as a
// selector of its own with its specificity. A member this reader does not
// keep (another pseudo-class or a pseudo-element, an attribute compared
// with a value, "+" or "~", more than cssCompoundLimit compounds) is left
// out: it never matches, and the group's other members still apply. A
// prelude that is not a selector list at all (a stray token, a dangling
// combinator, an empty member) stores nothing, so its rule is skipped.
//
// Matching walks from the element up through its ancestors with a fixed
// budget of steps, so no selector and no depth of nesting can make it run
// long; a match the budget cannot settle counts as none.

#include "markup/css_element.hpp"
#include "markup/css_stylesheet.hpp"
#include "markup/css_tokenizer.hpp"

#include <cstdint>

namespace palmleaf {

class CssSelectorReader {
  public:
    // Members read are stored for the block the sheet will store next.
    explicit CssSelectorReader(CssStyleSheet& sheet);

    // Every token of the prelude in order, blanks included.
    void take(const CssToken& token);

    // Ends the prelude. True when it was a selector list and some member of
    // it was stored; false when it was not, when every member was left out,
    // or when the sheet was too full to store it, and then nothing of it
    // stays in the sheet.
    [[nodiscard]] bool finish();

    // Takes back whatever the prelude stored (its block could not be stored).
    void abandon();

  private:
    enum class Expect : uint8_t { Selector, ClassName, PseudoClass, PseudoElement };
    enum class Attribute : uint8_t { None, Name, Close, Skip };

    void startCompound();
    void pushSimple(CssSimpleKind kind, std::string_view name);
    void endMember();
    void takeSelectorToken(const CssToken& token);

    CssStyleSheet& sheet_;
    uint32_t block_;
    int textMark_, simpleMark_, compoundMark_, selectorMark_;
    // The member being read.
    int memberTextMark_ = 0, memberSimpleMark_ = 0, memberCompoundMark_ = 0;
    int compounds_ = 0;
    uint32_t ids_ = 0, classes_ = 0, types_ = 0;
    bool sawBlank_ = false;
    CssCombinator pending_ = CssCombinator::None;
    bool unsupported_ = false;
    // The prelude as a whole.
    bool invalid_ = false;
    bool full_ = false;
    Expect expect_ = Expect::Selector;
    Attribute attribute_ = Attribute::None;
    FixedText<cssTokenTextLimit> attributeName_;
    int parenDepth_ = 0;
    int members_ = 0;
};

// True when selector matches element.
[[nodiscard]] bool cssSelectorMatches(const CssStyleSheet& sheet, const CssSelector& selector,
                                      const CssElement& element);

} // namespace palmleaf
