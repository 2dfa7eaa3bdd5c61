/*
 * Parses short stylesheets and checks two stages apart: which selectors of a rule end up in the
 * sheet, and which elements a stored selector matches. The first stage is read back as
 * specificities. The second asks the sheet's first selector about each element of a small tree of
 * records linked by parent pointers. Tables of text and expected text drive both; the later tests
 * build their own elements or sheets for blanks, depth and limits.
 */
#include "markup/css_parser.hpp"
#include "markup/css_selector.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace palmleaf;

namespace {

std::unique_ptr<CssStyleSheet> sheetOf(std::string_view text) {
    auto sheet = std::make_unique<CssStyleSheet>();
    parseCssStyleSheet(text, CssOrigin::Author, *sheet);
    return sheet;
}

// The specificities of the selectors a prelude stores, as "a,b,c" each.
std::string storedSelectors(const std::string& prelude) {
    const auto sheet = sheetOf(prelude + " { color: red }");
    std::string out;
    for (int i = 0; i < sheet->selectors.count(); ++i) {
        const CssSpecificity s = sheet->selectors[i].specificity;
        // A specificity packs three counts into one number, with ten bits for each of the lower
        // two. For "#main p.note > em" it is (1 << 20) + (1 << 10) + 2 = 1049602, which unpacks to
        // "1,1,2". A stored "*" gives "0,0,0", which keeps it apart from the empty text of a rule
        // that stores nothing.
        out += (out.empty() ? "" : " ") + std::to_string(s >> 20) + "," +
               std::to_string((s >> 10) & 1023) + "," + std::to_string(s & 1023);
    }
    return out;
}

struct PreludeCase {
    const char* prelude;
    const char* stored;
};

// html > body > div#main.book.intro > (h1, p.note > em, p#second[title] >
// span.note > em)
struct Tree {
    // The parent pointers and the labelled list hold addresses of these members, so a Tree has to
    // stay where it was built: a copy would still point into the first one.
    CssElementRecord html, body, div, h1, p1, em1, p2, span, em2;
    std::vector<std::pair<const char*, const CssElementRecord*>> labelled;

    Tree() {
        const auto make = [](CssElementRecord& e, const char* name, const CssElement* parent,
                             bool first) {
            e.elementName.assign(name);
            e.parentElement = parent;
            // Set by hand and not worked out from the parents, so an element added here needs a
            // value that agrees with its place.
            e.firstChild = first;
        };
        make(html, "html", nullptr, true);
        make(body, "body", &html, true);
        make(div, "div", &body, true);
        div.elementId.assign("main");
        div.classes.assign(" book\tintro ");
        make(h1, "h1", &div, true);
        make(p1, "p", &div, false);
        p1.classes.assign("note");
        make(em1, "em", &p1, true);
        make(p2, "P", &div, false);
        p2.elementId.assign("second");
        // Ids are kept apart from this list, which is why [id] matches nothing in the tree
        // although two elements have one.
        p2.attributes.push(FixedText<31>("title"));
        make(span, "span", &p2, true);
        span.classes.assign("note");
        make(em2, "em", &span, true);
        labelled = {{"html", &html}, {"body", &body}, {"div", &div},   {"h1", &h1},  {"p1", &p1},
                    {"em1", &em1},   {"p2", &p2},     {"span", &span}, {"em2", &em2}};
    }

    // The elements the sheet's first selector matches.
    std::string matches(const CssStyleSheet& sheet) const {
        std::string out;
        // A selector the parser dropped must not pass for one that matches no element, which gives
        // an empty text.
        if (sheet.selectors.count() == 0) {
            return "(not stored)";
        }
        for (const auto& [label, element] : labelled) {
            if (cssSelectorMatches(sheet, sheet.selectors[0], *element)) {
                out += (out.empty() ? "" : " ") + std::string(label);
            }
        }
        return out;
    }
};

} // namespace

TEST(CssSelectors, PreludesStoreTheMembersTheyCanMatch) {
    // A comma inside brackets does not end a member: "p:not(.x, (y)), q" is two members, of which
    // q stays. In "p, q..x" the fault is in the grammar, so the good p before it goes too.
    const PreludeCase cases[] = {
        {"p", "0,0,1"},
        {"p.note", "0,1,1"},
        {"#main p.note > em", "1,1,2"},
        {"h1, h2 ,h3", "0,0,1 0,0,1 0,0,1"},
        {"*", "0,0,0"},
        {"* > *", "0,0,0"},
        {"[lang]", "0,1,0"},
        {"a[ href ] [title]", "0,2,1"},
        {"li:first-child", "0,1,1"},
        {".a.b.c#d", "1,3,0"},
        {"div\n>\tp", "0,0,2"},
        // Members never matched here are left out; the others stay.
        {"a:hover, a.x", "0,1,1"},
        {"p::first-line", ""},
        {"p:before", ""},
        {"p:not(.x, (y)), q", "0,0,1"},
        {"a[href=x], a[href~=\"y z\"]", ""},
        {"h1 + p, h1 ~ p, h1", "0,0,1"},
        {"ns|p", ""},
        // Not selectors at all: the whole rule goes.
        {"p..x", ""},
        {"> p", ""},
        {"p >", ""},
        {"p > > q", ""},
        {"p,", ""},
        {", p", ""},
        {"p, , q", ""},
        {"p, q..x", ""},
        {"#1a", ""},
        {"p#", ""},
        {"p[", ""},
        {"[=x]", ""},
        {"a!b", ""},
        {"p q:", ""},
        {"p:first-child(1)", ""},
        {"p:", ""},
        {"[a]div", ""},
        {"p;q", ""},
        {"", ""},
        {"123", ""},
    };
    for (const PreludeCase& c : cases) {
        EXPECT_EQ(storedSelectors(c.prelude), c.stored) << "prelude: " << c.prelude;
    }
}

TEST(CssSelectors, MatchElementsByNameClassIdAttributeAndPlace) {
    // In "div > * em" the walk up from em2 first meets span, which fits * but has p2 as its
    // parent, not div. The matcher has to go on to p2, whose parent is div. Stopping at the
    // nearest fit would lose em2.
    const PreludeCase cases[] = {
        {"p", "p1 p2"},
        {"P", "p1 p2"},
        {".note", "p1 span"},
        {".Note", ""},
        {".intro", "div"},
        {".book.intro", "div"},
        {".book.missing", ""},
        {"#second", "p2"},
        {"#Second", ""},
        {"[title]", "p2"},
        {"[TITLE]", "p2"},
        {"[id]", ""},
        {":first-child", "html body div h1 em1 span em2"},
        {"p:first-child", ""},
        {"em:first-child", "em1 em2"},
        {"*", "html body div h1 p1 em1 p2 span em2"},
        {"div p", "p1 p2"},
        {"div > p", "p1 p2"},
        {"body > p", ""},
        {"body p", "p1 p2"},
        {"p > em", "em1"},
        {"p em", "em1 em2"},
        {"div > p > span > em", "em2"},
        {"#main .note", "p1 span"},
        {"html em", "em1 em2"},
        {"h1 em", ""},
        {"body > div p > em", "em1"},
        // The nearest ancestor that fits is not always the one that matches.
        {"div > * em", "em1 em2"},
        {"div > * > em", "em1"},
        {"div > p em", "em1 em2"},
        {"body > * > * > em", "em1"},
        {"html > body > div > p.note > em", "em1"},
    };
    const Tree tree;
    for (const PreludeCase& c : cases) {
        const auto sheet = sheetOf(std::string(c.prelude) + " {}");
        EXPECT_EQ(tree.matches(*sheet), c.stored) << "selector: " << c.prelude;
    }
}

TEST(CssSelectors, ClassListsSplitAtAnyBlank) {
    CssElementRecord element;
    element.classes.assign("\tone  two\nthree ");
    for (const char* name : {"one", "two", "three"}) {
        EXPECT_TRUE(element.hasClass(name)) << name;
    }
    for (const char* name : {"", "on", "one two", "thre"}) {
        EXPECT_FALSE(element.hasClass(name)) << name;
    }
}

// A selector that would try every way through a deep chain of ancestors
// gives up within its budget: the answer here is no, whichever way.
TEST(CssSelectors, DeepChainsAreWalkedWithinABudget) {
    // Sized once, before the addresses of its elements are taken as parents; growing it later
    // would leave those pointers dangling.
    std::vector<CssElementRecord> chain(300);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        chain[i].elementName.assign(i + 1 == chain.size() ? "b" : "a");
        chain[i].parentElement = i == 0 ? nullptr : &chain[i - 1];
    }
    // No ancestor is named q, but that shows only after each a has been given an ancestor, and
    // with 299 to choose from there are far too many ways to try.
    const auto missing = sheetOf("q a a a a a a a a a a a a b {}");
    EXPECT_FALSE(cssSelectorMatches(*missing, missing->selectors[0], chain.back()));
    // Within the budget a long walk still finds its match.
    const auto found = sheetOf("a b {}");
    EXPECT_TRUE(cssSelectorMatches(*found, found->selectors[0], chain.back()));
    // The root is the farthest ancestor: 298 elements named a lie between it and the b, and one
    // descendant step has to pass them.
    chain[0].elementName.assign("top");
    const auto rooted = sheetOf("top b {}");
    EXPECT_TRUE(cssSelectorMatches(*rooted, rooted->selectors[0], chain.back()));
}

TEST(CssSelectors, OverlongSelectorsAreNotStored) {
    std::string prelude = "p";
    // Starts at 1 because the prelude already holds one p, so it ends with exactly
    // cssCompoundLimit compounds, the longest that is stored.
    for (int i = 1; i < cssCompoundLimit; ++i) {
        prelude += " p";
    }
    EXPECT_EQ(storedSelectors(prelude), "0,0," + std::to_string(cssCompoundLimit));
    EXPECT_EQ(storedSelectors(prelude + " p"), "");
    EXPECT_EQ(storedSelectors(prelude + " p, em"), "0,0,1");
}

// A rule none of whose members can match stores nothing, not even its block.
TEST(CssSelectors, RulesWithNoMemberKeptStoreNoBlock) {
    const auto sheet = sheetOf("a:hover, p::after { color: red } p { color: blue } :focus {}");
    EXPECT_EQ(sheet->selectors.count(), 1);
    EXPECT_EQ(sheet->blocks.count(), 1);
    EXPECT_EQ(sheet->declarations.count(), 1);
}
