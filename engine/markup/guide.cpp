/*
 * Reads the first tokens of a book to settle its kind, the start of its body and its landmarks.
 * scanGuide clears the old results, then scans and parses token by token and passes each tag to
 * collectGuideEntry, which fills guideReferences and metadataPosition. findTableOfContents
 * searches that list, so it has an answer only after a scan.
 */
#include "markup/guide.hpp"

#include "base/text_helpers.hpp"
#include "markup/markup_state.hpp"
#include "markup/scanner.hpp"
#include "markup/tag.hpp"
#include "store/text_cursor.hpp"

namespace palmleaf {

namespace {

BookPosition fileposOf(const MarkupState& state, const TagRecord& tag) {
    FixedText<attributeValueLimit> filepos;
    (void)findAttribute(tag, "filepos", filepos);
    return positionFromLinear(state, decimalValue(filepos.view()));
}

bool isOpeningTag(const TagRecord& tag, std::string_view name) {
    return tag.isOpening == 1 && tag.name == name;
}

} // namespace

BookPosition scanGuide(MarkupState& state) {
    const DocumentKind rememberedKind = state.documentKind;
    state.guideReferences.clear();
    state.metadataPosition = noPosition();
    const BookPosition start = rewindToLowerBound(state);
    // Set before the first scan so that tags are read as markup whatever the kind was; the
    // remembered kind returns at the end if neither an HTML nor a BODY tag opened.
    state.documentKind = DocumentKind::Html;

    // Results are not tested: past the end of the text a scan finds no
    // token and the parse no tag, so the count alone bounds the scan.
    Token token;
    (void)scanForward(state, token); // the first token is passed over unexamined
    bool htmlSeen = false;
    for (int n = 0; n < guideTokenLimit; ++n) {
        (void)scanForward(state, token);
        parseTag(state, token, state.currentTag);
        const TagRecord& tag = state.currentTag;
        if (isOpeningTag(tag, "HTML")) {
            htmlSeen = true;
        }
        collectGuideEntry(state, tag);
        if (isOpeningTag(tag, "BODY")) {
            state.documentKind = DocumentKind::Html;
            // The scan has just consumed the BODY tag, so the cursor is on the first character of
            // the body. Reference tags after it are not collected.
            return getCursor(state);
        }
    }
    state.documentKind = htmlSeen ? DocumentKind::Html : rememberedKind;
    return start;
}

void collectGuideEntry(MarkupState& state, const TagRecord& tag) {
    if (equalsIgnoreCase(tag.name.view(), "reference")) {
        // The first four references are kept and later ones dropped, even a "toc" among them.
        if (state.guideReferences.full()) {
            return;
        }
        GuideReference reference;
        FixedText<attributeValueLimit> value;
        (void)findAttribute(tag, "type", value);
        reference.type.assign(value.view());
        (void)findAttribute(tag, "title", value);
        assignWhole(reference.title, value.view(), state.bookEncoding.encoding);
        reference.position = fileposOf(state, tag);
        state.guideReferences.push(reference);
    }
    if (equalsIgnoreCase(tag.name.view(), "metadata")) {
        state.metadataPosition = fileposOf(state, tag);
    }
}

BookPosition findTableOfContents(const GuideState& state) {
    for (const GuideReference& reference : state.guideReferences) {
        if (equalsIgnoreCase(reference.type.view(), "toc")) {
            return reference.position;
        }
    }
    return noPosition();
}

} // namespace palmleaf
