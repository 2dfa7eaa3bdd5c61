/*
 * Reads a rule's prelude token by token into the sheet's pools, and tests what was stored against
 * an element and its ancestors. take() routes each token by state: skipped parentheses, square
 * brackets, or the selector proper, where startCompound() opens an entry and pushSimple() fills
 * it. endMember() runs at each such comma and again from finish(), and either seals the member as
 * a selector or cuts the pools back to its start. A reader serves one prelude, because its marks
 * are taken at construction. Matching reads the same pools from the last compound back to the
 * first.
 */
#include "markup/css_selector.hpp"

namespace palmleaf {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isDelim(const CssToken& token, char c) {
    return token.type == CssTokenType::Delim && token.text.size() == 1 && token.text[0] == c;
}

// Steps one match may take: each compound tried against an element is one.
constexpr int matchBudget = 4096;

} // namespace

// Compares whole words, byte for byte: "note" is found in "big note" but not in "footnote".
bool CssElementRecord::hasClass(std::string_view className) const {
    // With trailing blanks in the list the loop below ends on an empty word, which an empty
    // className would equal.
    if (className.empty()) {
        return false;
    }
    const std::string_view list = classes.view();
    std::size_t at = 0;
    while (at < list.size()) {
        while (at < list.size() && isBlank(list[at])) {
            ++at;
        }
        std::size_t end = at;
        while (end < list.size() && !isBlank(list[end])) {
            ++end;
        }
        if (list.substr(at, end - at) == className) {
            return true;
        }
        at = end;
    }
    return false;
}

bool CssElementRecord::hasAttribute(std::string_view attribute) const {
    for (const auto& name : attributes) {
        if (cssNameEquals(name.view(), attribute)) {
            return true;
        }
    }
    return false;
}

// The marks record how full each pool is before the prelude, so that truncating to them removes
// its entries and leaves those of earlier rules.
CssSelectorReader::CssSelectorReader(CssStyleSheet& sheet)
    : sheet_(sheet), block_(static_cast<uint32_t>(sheet.blocks.count())),
      textMark_(sheet.text.count()), simpleMark_(sheet.simples.count()),
      compoundMark_(sheet.compounds.count()), selectorMark_(sheet.selectors.count()) {
    memberTextMark_ = textMark_;
    memberSimpleMark_ = simpleMark_;
    memberCompoundMark_ = compoundMark_;
}

// Called before every simple selector, but opens a new entry only for the first one or after a
// blank or combinator. In "p.note b", "p" opens one, ".note" joins it and "b" opens a second as a
// descendant.
void CssSelectorReader::startCompound() {
    if (compounds_ > 0 && !sawBlank_ && pending_ == CssCombinator::None) {
        return; // the compound goes on
    }
    CssCompoundSelector compound;
    // Simples are stored contiguously, so this index and simpleCount are enough to find them
    // again.
    compound.firstSimple = static_cast<uint32_t>(sheet_.simples.count());
    if (compounds_ > 0) {
        compound.combinator =
            pending_ != CssCombinator::None ? pending_ : CssCombinator::Descendant;
    }
    // Counting goes on even when nothing is stored, since endMember() and the checks on token
    // order rely on compounds_.
    if (++compounds_ > cssCompoundLimit) {
        unsupported_ = true;
    } else if (!unsupported_ && !sheet_.compounds.push(compound)) {
        full_ = true;
    }
    sawBlank_ = false;
    pending_ = CssCombinator::None;
}

// Needs startCompound() to have run first. With neither flag set, that call has pushed a compound,
// so the last one in the pool is the one being read.
void CssSelectorReader::pushSimple(CssSimpleKind kind, std::string_view name) {
    if (unsupported_ || full_) {
        return;
    }
    CssSimpleSelector simple;
    simple.kind = kind;
    // If the name fits but the simple does not, the stray text stays until finish() sees full_ and
    // abandons the prelude.
    if (!sheet_.text.store(name, simple.name) || !sheet_.simples.push(simple)) {
        full_ = true;
        return;
    }
    const int last = sheet_.compounds.count() - 1;
    sheet_.compounds[last].simpleCount++;
}

void CssSelectorReader::endMember() {
    // Catches an empty member ("a,,b") and a dangling combinator ("a >"). The other three
    // conditions can hold only at the end of the prelude, as in "a:" or "a[x", because a comma
    // arriving in those states does not lead here.
    if (compounds_ == 0 || pending_ != CssCombinator::None || expect_ != Expect::Selector ||
        attribute_ != Attribute::None || parenDepth_ != 0) {
        invalid_ = true;
    }
    if (!invalid_ && !unsupported_ && !full_) {
        CssSelector selector;
        selector.firstCompound = static_cast<uint32_t>(memberCompoundMark_);
        selector.compoundCount = static_cast<uint16_t>(compounds_);
        // For "p.note" the counts are 0, 1 and 1, giving (1 << 10) | 1 = 1025.
        selector.specificity = cssSpecificity(ids_, classes_, types_);
        selector.block = block_;
        if (!sheet_.selectors.push(selector)) {
            full_ = true;
        }
    } else if (!full_) {
        // Drops just this member; those sealed earlier in the group lie below these marks and
        // stay.
        sheet_.text.truncate(memberTextMark_);
        sheet_.simples.truncate(memberSimpleMark_);
        sheet_.compounds.truncate(memberCompoundMark_);
    }
    ++members_;
    memberTextMark_ = sheet_.text.count();
    memberSimpleMark_ = sheet_.simples.count();
    memberCompoundMark_ = sheet_.compounds.count();
    compounds_ = 0;
    ids_ = classes_ = types_ = 0;
    sawBlank_ = false;
    pending_ = CssCombinator::None;
    // Cleared for each member, whereas invalid_ and full_ persist, because they condemn the whole
    // prelude.
    unsupported_ = false;
}

void CssSelectorReader::take(const CssToken& token) {
    if (invalid_ || full_) {
        return;
    }
    if (parenDepth_ > 0) {
        // The arguments of a pseudo-class this reader does not keep.
        if (token.type == CssTokenType::Function || token.type == CssTokenType::OpenParen) {
            ++parenDepth_;
        } else if (token.type == CssTokenType::CloseParen) {
            --parenDepth_;
        }
        return;
    }
    switch (attribute_) {
    case Attribute::Name:
        if (token.type == CssTokenType::Whitespace) {
            return;
        }
        if (token.type != CssTokenType::Ident) {
            invalid_ = true;
            return;
        }
        attributeName_ = token.text.view();
        attribute_ = Attribute::Close;
        return;
    case Attribute::Close:
        if (token.type == CssTokenType::Whitespace) {
            return;
        }
        if (token.type == CssTokenType::CloseSquare) {
            // Stored only once "]" shows that this is a bare presence test. It weighs as much as a
            // class.
            pushSimple(CssSimpleKind::Attribute, attributeName_.view());
            ++classes_;
            attribute_ = Attribute::None;
        } else if (token.type == CssTokenType::Delim) {
            unsupported_ = true; // [name=value] and its kin
            attribute_ = Attribute::Skip;
        } else {
            invalid_ = true;
        }
        return;
    case Attribute::Skip:
        if (token.type == CssTokenType::CloseSquare) {
            attribute_ = Attribute::None;
        }
        return;
    case Attribute::None:
        break;
    }
    takeSelectorToken(token);
}

// The token after "." or ":" must follow directly: a blank there, as in "p. note", reaches one of
// the expect_ cases and makes the prelude invalid.
void CssSelectorReader::takeSelectorToken(const CssToken& token) {
    switch (expect_) {
    case Expect::ClassName:
        expect_ = Expect::Selector;
        if (token.type != CssTokenType::Ident) {
            invalid_ = true;
            return;
        }
        pushSimple(CssSimpleKind::Class, token.text.view());
        ++classes_;
        return;
    case Expect::PseudoClass:
        expect_ = Expect::Selector;
        if (token.type == CssTokenType::Ident) {
            if (cssNameEquals(token.text.view(), "first-child")) {
                pushSimple(CssSimpleKind::FirstChild, {});
                ++classes_;
            } else {
                // The member is left out, but its tokens are still checked, so a later syntax
                // error can still reject the whole prelude.
                unsupported_ = true;
            }
        } else if (token.type == CssTokenType::Colon) {
            expect_ = Expect::PseudoElement;
        } else if (token.type == CssTokenType::Function) {
            unsupported_ = true;
            parenDepth_ = 1;
        } else {
            invalid_ = true;
        }
        return;
    case Expect::PseudoElement:
        expect_ = Expect::Selector;
        if (token.type == CssTokenType::Ident) {
            unsupported_ = true;
        } else if (token.type == CssTokenType::Function) {
            unsupported_ = true;
            parenDepth_ = 1;
        } else {
            invalid_ = true;
        }
        return;
    case Expect::Selector:
        break;
    }

    switch (token.type) {
    case CssTokenType::Whitespace:
        // A blank is only noted here, since its meaning depends on what follows: a descendant
        // before another selector, nothing before ">", a comma or the end.
        if (compounds_ > 0) {
            sawBlank_ = true;
        }
        return;
    case CssTokenType::Comma:
        endMember();
        return;
    case CssTokenType::Ident:
        // An element name begins a compound; after another selector it has no
        // place.
        if (compounds_ > 0 && !sawBlank_ && pending_ == CssCombinator::None) {
            invalid_ = true;
            return;
        }
        startCompound();
        pushSimple(CssSimpleKind::Type, token.text.view());
        ++types_;
        return;
    case CssTokenType::Hash:
        // A hash such as "#1a" is a valid token, but its text is not an identifier, so it cannot
        // be an id selector.
        if (!token.hashIsId) {
            invalid_ = true;
            return;
        }
        startCompound();
        pushSimple(CssSimpleKind::Id, token.text.view());
        ++ids_;
        return;
    case CssTokenType::OpenSquare:
        startCompound();
        attribute_ = Attribute::Name;
        return;
    case CssTokenType::Colon:
        startCompound();
        expect_ = Expect::PseudoClass;
        return;
    case CssTokenType::Delim:
        break;
    default:
        invalid_ = true;
        return;
    }

    if (isDelim(token, '*')) {
        if (compounds_ > 0 && !sawBlank_ && pending_ == CssCombinator::None) {
            invalid_ = true;
            return;
        }
        // No simple is pushed and no count raised: an empty compound matches every element and
        // adds nothing to the specificity.
        startCompound();
    } else if (isDelim(token, '.')) {
        startCompound();
        expect_ = Expect::ClassName;
    } else if (isDelim(token, '>') || isDelim(token, '+') || isDelim(token, '~')) {
        if (compounds_ == 0 || pending_ != CssCombinator::None) {
            invalid_ = true;
            return;
        }
        if (!isDelim(token, '>')) {
            unsupported_ = true; // sibling combinators
        }
        // Also set for "+" and "~", so that a dangling one is caught. Child is not stored for
        // them, because unsupported_ stops the push in startCompound().
        pending_ = CssCombinator::Child;
        // Forgets the blank before the combinator. One after it may set the flag again, but
        // startCompound() gives pending_ precedence, so "a > b" and "a>b" read alike.
        sawBlank_ = false;
    } else if (isDelim(token, '|')) {
        unsupported_ = true; // namespaces
    } else {
        invalid_ = true;
    }
}

// The last member has no comma to end it, so it is ended here. An error in any member also removes
// the good ones already stored: "p, >" leaves nothing of "p".
bool CssSelectorReader::finish() {
    if (!invalid_ && !full_) {
        endMember();
    }
    if (invalid_ || full_) {
        if (full_) {
            sheet_.truncated = true;
        }
        abandon();
        return false;
    }
    // A list of members that are all left out needs no block.
    return sheet_.selectors.count() > selectorMark_;
}

// Cuts the pools back to the marks, so anything added to these four after the reader was
// constructed goes too, whoever stored it.
void CssSelectorReader::abandon() {
    sheet_.text.truncate(textMark_);
    sheet_.simples.truncate(simpleMark_);
    sheet_.compounds.truncate(compoundMark_);
    sheet_.selectors.truncate(selectorMark_);
}

namespace {

bool compoundMatches(const CssStyleSheet& sheet, const CssCompoundSelector& compound,
                     const CssElement& element) {
    // All simples must hold; with none, as for "*", the loop does not run and the element matches.
    for (uint32_t i = 0; i < compound.simpleCount; ++i) {
        const CssSimpleSelector& simple = sheet.simples[compound.firstSimple + i];
        const std::string_view name = sheet.text.view(simple.name);
        bool matches = false;
        switch (simple.kind) {
        case CssSimpleKind::Type:
            matches = cssNameEquals(element.name(), name);
            break;
        case CssSimpleKind::Class:
            matches = element.hasClass(name);
            break;
        // Without the check for an empty name, an empty stored name would equal an empty id.
        case CssSimpleKind::Id:
            matches = !name.empty() && element.id() == name;
            break;
        case CssSimpleKind::Attribute:
            matches = element.hasAttribute(name);
            break;
        case CssSimpleKind::FirstChild:
            matches = element.isFirstChild();
            break;
        }
        if (!matches) {
            return false;
        }
    }
    return true;
}

// Compound `index` of the selector (counted from its first) and those
// before it, against element and its ancestors.
bool matchesFrom(const CssStyleSheet& sheet, const CssSelector& selector, int index,
                 const CssElement& element, int& budget) {
    // The budget is passed by reference, so every branch of the search draws on the same count.
    if (--budget < 0) {
        return false;
    }
    const CssCompoundSelector& compound = sheet.compounds[selector.firstCompound + index];
    if (!compoundMatches(sheet, compound, element)) {
        return false;
    }
    if (index == 0) {
        return true;
    }
    // A child combinator allows one candidate, the parent, so a failure here is final for this
    // element.
    if (compound.combinator == CssCombinator::Child) {
        const CssElement* parent = element.parent();
        return parent && matchesFrom(sheet, selector, index - 1, *parent, budget);
    }
    // Trying just the nearest match is not enough. For "a > b c", the closest "b" above the
    // element may not sit directly in an "a" while one further up does, so the walk goes on after
    // a failure.
    for (const CssElement* ancestor = element.parent(); ancestor && budget > 0;
         ancestor = ancestor->parent()) {
        if (matchesFrom(sheet, selector, index - 1, *ancestor, budget)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool cssSelectorMatches(const CssStyleSheet& sheet, const CssSelector& selector,
                        const CssElement& element) {
    // A count of zero would start at index -1, and the upper limit also bounds the recursion,
    // which goes one level deeper per compound.
    if (selector.compoundCount == 0 || selector.compoundCount > cssCompoundLimit) {
        return false;
    }
    int budget = matchBudget;
    return matchesFrom(sheet, selector, selector.compoundCount - 1, element, budget);
}

} // namespace palmleaf
