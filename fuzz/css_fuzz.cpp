// Stylesheet text as outside input: it is tokenized on its own, parsed as
// a stylesheet and as a style attribute, and the cascade then runs over a
// small tree of elements (with the names, ids and classes the seed sheets
// use) and over a deep element chain. Every token
// must consume text, the sheet's pools must stay within their capacities
// and point only inside themselves, and every computed length must stay
// within the cascade's limit.

#include "markup/css_cascade.hpp"
#include "markup/css_parser.hpp"
#include "markup/css_tokenizer.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

using namespace palmleaf;

namespace {

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void checkLength(const CssLength& length) {
    check(length.value >= -cssLengthLimit && length.value <= cssLengthLimit);
}

void checkStyle(const CssComputedStyle& style) {
    check(style.fontSize >= 0 && style.fontSize <= cssLengthLimit);
    check(style.fontWeight >= 1 && style.fontWeight <= 1000);
    checkLength(style.textIndent);
    for (int side = 0; side < 4; ++side) {
        checkLength(style.margin[side]);
        checkLength(style.padding[side]);
        check(style.padding[side].value >= 0);
        check(style.border[side].width >= 0 && style.border[side].width <= cssLengthLimit);
    }
    check(static_cast<int>(style.display) <= static_cast<int>(CssDisplay::None));
}

void checkSheet(const CssStyleSheet& sheet) {
    for (int s = 0; s < sheet.selectors.count(); ++s) {
        const CssSelector& selector = sheet.selectors[s];
        check(static_cast<int>(selector.block) < sheet.blocks.count());
        check(selector.compoundCount >= 1 && selector.compoundCount <= cssCompoundLimit);
        check(static_cast<int>(selector.firstCompound + selector.compoundCount) <=
              sheet.compounds.count());
    }
    for (int b = 0; b < sheet.blocks.count(); ++b) {
        const CssBlock& block = sheet.blocks[b];
        check(static_cast<int>(block.firstDeclaration + block.declarationCount) <=
              sheet.declarations.count());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    CssTokenizer tokenizer(text);
    std::size_t calls = 0;
    while (tokenizer.next().type != CssTokenType::End) {
        check(++calls <= size);
    }
    check(tokenizer.offset() == size);

    static auto sheet = std::make_unique<CssStyleSheet>();
    sheet->clear();
    parseCssStyleSheet(text, CssOrigin::Author, *sheet);
    checkSheet(*sheet);
    CssInlineStyle inlineStyle;
    parseCssStyleAttribute(text, inlineStyle);
    check(inlineStyle.declarations.count() <= static_cast<int>(cssInlineDeclarationCapacity));

    CssCascadeContext context;
    CssElementRecord html, body, div, p, span;
    html.elementName.assign("html");
    html.firstChild = true;
    body.elementName.assign("body");
    body.classes.assign("calibre body");
    body.parentElement = &html;
    body.firstChild = true;
    div.elementName.assign("div");
    div.elementId.assign("main");
    div.classes.assign("calibre1 section");
    div.parentElement = &body;
    p.elementName.assign("p");
    p.classes.assign("calibre2 calibre3 x");
    p.attributes.push(FixedText<31>("title"));
    p.parentElement = &div;
    span.elementName.assign("span");
    span.classes.assign("calibre4 pre");
    span.parentElement = &p;
    span.firstChild = true;
    CssComputedStyle style = cssInitialStyle(context);
    for (const CssElementRecord* element : {&html, &body, &div, &p, &span}) {
        style = computeCssStyle(*sheet, *element, style, element == &p ? &inlineStyle : nullptr,
                                context);
        checkStyle(style);
    }

    // A deep chain, every link of it a "p": selectors that could try every
    // way through it stop at their budget.
    static CssElementRecord chain[80];
    for (std::size_t i = 0; i < std::size(chain); ++i) {
        chain[i].elementName.assign("p");
        chain[i].classes.assign("x");
        chain[i].parentElement = i ? &chain[i - 1] : nullptr;
    }
    checkStyle(computeCssStyle(*sheet, chain[std::size(chain) - 1], style, nullptr, context));
    return 0;
}
