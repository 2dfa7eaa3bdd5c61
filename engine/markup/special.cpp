/*
 * Adjusts a tag token after it is parsed and before it is styled: links and images that cannot be
 * used are renamed, and script elements are read past. handleSpecialTag runs the steps in order,
 * on a name it has first put in capitals, as the comparisons expect. Renaming changes the token in
 * place, while skipping moves the shared cursor through the ordinary scanners.
 */
#include "markup/special.hpp"

#include "base/text_helpers.hpp"
#include "markup/markup_state.hpp"
#include "markup/scanner.hpp"
#include "markup/tag.hpp"
#include "markup/token.hpp"
#include "store/text_cursor.hpp"

namespace palmleaf {

namespace {

// The text has to be shorter than the token's buffer, as the closing zero comes after it. Width
// and height stay as they were.
void setMarkupText(Token& token, std::string_view text) {
    token.length = static_cast<int16_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        token.text[static_cast<std::ptrdiff_t>(i)] = text[i];
    }
    token.text[static_cast<std::ptrdiff_t>(text.size())] = '\0';
    token.isText = 0;
    token.inComment = 0;
}

void makeBug(Token& token) {
    setMarkupText(token, "BUG");
    token.width = 0;
    token.height = 0;
}

bool isOpeningTag(const TagRecord& tag, std::string_view name) {
    return tag.isOpening != 0 && tag.name == name;
}

void skipScriptForward(MarkupState& state) {
    // A token of its own, so that the caller's still holds the opening tag afterwards.
    Token work;
    for (;;) {
        bool more = scanForward(state, work);
        // The token is looked at as well as the result, and either ends the loop, so a script that
        // is never closed is read to the end of the text.
        if (tokenEquals(work, "</SCRIPT>") || !more) {
            return;
        }
    }
}

void skipScriptBackward(MarkupState& state) {
    Token work;
    // Parsing into a local tag leaves the caller's record of the closing tag untouched.
    TagRecord tag;
    // A false scan means the lower bound: the cursor then rests there.
    while (scanBackward(state, work)) {
        // Words of the script are passed over unparsed; only markup can be the opening tag.
        if (work.isText == 0) {
            parseTag(state, work, tag);
            if (isOpeningTag(tag, "SCRIPT")) {
                return;
            }
        }
    }
}

} // namespace

void handleSpecialTag(MarkupState& state, Token& token, TagRecord& tag, ScanDirection direction) {
    upperCaseInPlace(tag.name);
    if (isOpeningTag(tag, "A")) {
        const TagAttribute* filePosition = findAttributeEntry(tag, "FILEPOS");
        // An anchor such as one with only a NAME ends up here, and so does one whose FILEPOS is
        // still the placeholder.
        if (filePosition == nullptr || filePosition->value == unresolvedFilePosition) {
            setMarkupText(token, "NOTAG");
            tag.name.assign("NOTAG");
            // Without attributes, later lookups in this tag find no link target.
            tag.attributeCount = 0;
            return;
        }
    }
    checkImageSource(token, tag);
    skipScript(state, tag, direction);
}

void checkImageSource(Token& token, const TagRecord& tag) {
    if (!isOpeningTag(tag, "IMG")) {
        return;
    }
    const TagAttribute* recordIndex = findAttributeEntry(tag, "RECINDEX");
    // A usable record index settles it before SRC and ALT are looked at.
    if (recordIndex != nullptr && recordIndex->value != unresolvedRecordIndex) {
        return; // stored in the book; measureToken sizes it
    }
    const TagAttribute* source = findAttributeEntry(tag, "SRC");
    const TagAttribute* alt = findAttributeEntry(tag, "ALT");
    // Both attributes are needed. SRC with ALT "Map" leaves the token as it is; ALT "1", or ALT
    // without SRC, makes it "BUG".
    if (source != nullptr && alt != nullptr && beginsWithLetter(alt->value)) {
        return; // shown by its alternative text
    }
    makeBug(token);
}

void skipScript(MarkupState& state, const TagRecord& tag, ScanDirection direction) {
    if (tag.name != std::string_view("SCRIPT")) {
        return;
    }
    if (tag.isOpening != 0 && direction == ScanDirection::Forward) {
        skipScriptForward(state);
    } else if (tag.isOpening == 0 && direction == ScanDirection::Backward) {
        skipScriptBackward(state);
    }
}

bool imageAltText(MarkupState& state, const Token& token, FixedText<50>& result) {
    result.clear();
    // This overwrites currentTag, so whatever it held from an earlier token is gone after the
    // call, even when the answer is false.
    TagRecord& tag = state.currentTag;
    parseTag(state, token, tag);
    if (tag.name != std::string_view("IMG") || tag.attributeCount == 0) {
        return false;
    }
    const TagAttribute* alt = findAttributeEntry(tag, "ALT");
    if (alt == nullptr || !beginsWithLetter(alt->value)) {
        return false;
    }
    result.assign(alt->value);
    return true;
}

} // namespace palmleaf
