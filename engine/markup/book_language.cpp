/*
 * Finds the language an HTML book declares by scanning tokens from the start of the text, whatever
 * the cursor's position, which is put back afterwards. The first declaration that normalises to a
 * non-empty tag wins; an empty result means that none was found or that the document is not HTML.
 */
#include "markup/book_language.hpp"

#include "base/text_helpers.hpp"
#include "markup/hyphenation_language.hpp"
#include "markup/markup_state.hpp"
#include "markup/scanner.hpp"
#include "markup/tag.hpp"
#include "store/text_cursor.hpp"

namespace palmleaf {

namespace {

bool nameIs(const TagRecord& tag, std::string_view name) {
    return equalsIgnoreCase(tag.name.view(), name);
}

// A missing attribute gives an empty tag, so callers handle it like a value that normalises to
// nothing.
LanguageTag attributeLanguage(const TagRecord& tag, std::string_view name) {
    const TagAttribute* attribute = findAttributeEntry(tag, name);
    return attribute ? normaliseLanguageTag(attribute->value.view()) : LanguageTag();
}

// A META tag that names the language: name="language" (or "dc.language",
// "content-language") or http-equiv="content-language", with the content.
LanguageTag metaLanguage(const TagRecord& tag) {
    const TagAttribute* name = findAttributeEntry(tag, "name");
    // The http-equiv attribute counts only when name is absent: a META with name="author" is
    // rejected whatever its http-equiv says.
    if (name == nullptr) {
        name = findAttributeEntry(tag, "http-equiv");
    }
    if (name == nullptr) {
        return {};
    }
    const std::string_view what = name->value.view();
    if (!equalsIgnoreCase(what, "language") && !equalsIgnoreCase(what, "dc.language") &&
        !equalsIgnoreCase(what, "content-language")) {
        return {};
    }
    return attributeLanguage(tag, "content");
}

LanguageTag scanForLanguage(MarkupState& state) {
    Token token;
    TagRecord tag;
    bool inLanguageElement = false;
    bool inBody = false;
    // The limit bounds the work in a book that declares no language and has no BODY tag to end the
    // scan early.
    for (int32_t n = 0; n < languageScanTokens; ++n) {
        const bool more = scanForward(state, token);
        if (token.length <= 0 && !more) {
            break;
        }
        if (token.isText) {
            // Each word is tried by itself, so one that gives no language leaves the flag set and
            // the next word gets its turn.
            if (inLanguageElement) {
                LanguageTag language = normaliseLanguageTag(token.view());
                if (!language.empty()) {
                    return language;
                }
            } else if (inBody) {
                return {}; // the body's first word: no declaration follows
            }
        } else {
            parseTag(state, token, tag);
            // Any tag, including the element's own closing tag, ends the language element; only an
            // opening language tag below sets the flag again.
            inLanguageElement = false;
            inBody = inBody || (tag.isOpening && nameIs(tag, "BODY"));
            if (tag.isOpening && (nameIs(tag, "HTML") || nameIs(tag, "BODY"))) {
                LanguageTag language = attributeLanguage(tag, "lang");
                if (language.empty()) {
                    // Tried also when lang is present but gives an empty tag.
                    language = attributeLanguage(tag, "xml:lang");
                }
                if (!language.empty()) {
                    return language;
                }
            } else if (tag.isOpening && nameIs(tag, "META")) {
                LanguageTag language = metaLanguage(tag);
                if (!language.empty()) {
                    return language;
                }
            } else if (tag.isOpening && (nameIs(tag, "DC:LANGUAGE") || nameIs(tag, "LANGUAGE"))) {
                inLanguageElement = true;
            }
        }
        if (!more) {
            break;
        }
    }
    return {};
}

} // namespace

LanguageTag findDeclaredLanguage(MarkupState& state) {
    if (state.documentKind != DocumentKind::Html) {
        return {};
    }
    const BookPosition start = getCursor(state);
    setCursor(state, BookPosition{0, 0});
    LanguageTag language = scanForLanguage(state);
    setCursor(state, start);
    return language;
}

} // namespace palmleaf
