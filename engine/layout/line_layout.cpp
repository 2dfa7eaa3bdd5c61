#include "layout/line_layout.hpp"

#include "base/text_helpers.hpp"
#include "layout/drawn_lines.hpp"
#include "layout/inline_objects.hpp"
#include "layout/layout_state.hpp"
#include "layout/page_text.hpp"
#include "layout/token_measuring.hpp"
#include "markup/hyphenation.hpp"
#include "markup/line_breaking.hpp"
#include "markup/refined_style.hpp"
#include "markup/scanner.hpp"
#include "markup/special.hpp"
#include "markup/style.hpp"
#include "markup/table_fit.hpp"
#include "markup/table_grid.hpp"
#include "markup/table_model.hpp"
#include "markup/tag.hpp"
#include "markup/typesetting_state.hpp"
#include "store/text_cursor.hpp"
#include "surface/drawing_surface.hpp"

#include <algorithm>

namespace palmleaf {

namespace {

constexpr int16_t plainGap = 3;         // pixels between words of a line that is not stretched
constexpr int16_t slotSpacing = 3;      // what lineExtent counts between tokens
constexpr int16_t startGap = 8;         // gap before any token has been placed
constexpr int16_t looseGap = 6;         // a line whose gap is above this may divide its last word
constexpr int16_t paragraphHeight = 20; // least height of a line that begins with "<P>"

// The scan state of one call of layOutLine: where the last token placed
// began and ended, the style before it, and the gap before and after it.
struct LineRun {
    bool forward = true;
    BookPosition before;
    BookPosition after;
    LayoutSnapshot styleBefore;
    int32_t gap = startGap;
    int32_t previousGap = startGap;
    // Refined, words drawn touching: whether white space came since the
    // last word, and where the run of touching words that the last word
    // belongs to begins (its slot, the cursor and the style before it).
    bool spaceSinceWord = true;
    int groupSlot = -1;
    BookPosition groupBefore;
    LayoutSnapshot groupStyle;
    // Refined, Unicode line breaks: the slot of the last word placed, and
    // whether the line may break before it (else it belongs to the run of
    // the word before and never begins a line).
    int lastWordSlot = -1;
    bool lastWordBound = false;
};

bool readToken(MarkupState& state, bool forward, Token& token) {
    return forward ? scanForward(state, token) : scanBackward(state, token);
}

void setTokenText(Token& token, std::string_view text) {
    int16_t n = 0;
    for (char c : text) {
        token.text[n++] = c;
    }
    token.text[n] = '\0';
    token.length = n;
}

// A list item, or the end of a list, that is not the first token of a line
// ends the line before it: the token becomes a closing LI (a line break)
// and the cursor goes back so that the tag begins the next line.
// In the Refined lists any list item tag does, attributes and all, as
// converters write them (<li value="2">).
bool isListItemTag(const MarkupState& state, const Token& token, bool numberedLists) {
    if (token.isText || !numberedLists) {
        return false;
    }
    TagRecord tag;
    parseTag(state, token, tag);
    return tag.isOpening && tag.name == std::string_view("LI");
}

void endLineBeforeListTag(MarkupState& state, Token& token, BookPosition tokenStart,
                          bool numberedLists) {
    if (tokenEquals(token, "<LI>") || tokenEquals(token, "</OL>") || tokenEquals(token, "</UL>") ||
        isListItemTag(state, token, numberedLists)) {
        setTokenText(token, "</LI>");
        setCursor(state, tokenStart);
    }
}

void measureWord(SurfaceState& state, DrawingSurface& surface, Token& token) {
    measureText(state, surface, token.view(), token.height, token.width);
}

// The spare pixels per gap of the line as it stands; the column width less
// the line's width is taken as a signed 16-bit value.
int32_t currentGap(const LineState& line, int32_t columnWidth) {
    const int16_t spare = static_cast<int16_t>(columnWidth - line.lineWidth);
    // Touching words share no gap (none in Classic).
    const int32_t gaps = line.lineWords - 1 - line.lineTouches;
    return gaps > 0 ? spare / gaps : spare;
}

// The width of a space in the font selected on the surface.
int32_t spaceWidth(SurfaceState& state, DrawingSurface& surface) {
    int16_t height = 0;
    int16_t width = 0;
    measureText(state, surface, " ", height, width);
    return std::max<int32_t>(width, 1);
}

// A word measured in the current font carries that font's space, for the
// gap after it.
void noteWordSpace(SurfaceState& state, DrawingSurface& surface, const TypesettingFlags& flags,
                   Token& token) {
    token.space =
        flags.spacesInWordFonts && token.isText
            ? static_cast<int16_t>(std::min<int32_t>(spaceWidth(state, surface), INT16_MAX))
            : int16_t{0};
}

// The least gap per word a line must keep: the design's 3 pixels, or with
// natural spaces a whole space of the font for lines that are not
// stretched, so that a large heading does not run its words together.
int32_t fittingGap(LayoutState& state, DrawingSurface& surface, bool fontSpaces) {
    if (!fontSpaces || state.lineAlignment == alignJustified) {
        return plainGap;
    }
    return std::max<int32_t>(plainGap, spaceWidth(state, surface) - 1);
}

// The gaps drawLine puts after words: the line's gap, and for the Refined
// even justification one pixel more in each of the first `extra` gaps, so
// that the remainder of the gap division is spread over the line.
// With inter-character justification the joints between ideographs open
// too: each opening takes `gap` (and its share of `extra`), and a blank
// takes `blank` more, its natural width. With wordSpaces, a blank after a
// word is the space that word carries instead.
struct LineGaps {
    int32_t gap = plainGap;
    int32_t extra = 0;
    int32_t given = 0;
    int32_t blank = 0;
    int32_t last = plainGap; // the gap after the word before the current one
    bool wordSpaces = false;

    int32_t next(const Token& before, bool joint = false) {
        last = wordSpaces && !joint && before.isText && before.space > 0
                   ? before.space
                   : gap + (given < extra ? 1 : 0) + (joint ? 0 : blank);
        ++given;
        return last;
    }
};

// The next word of the line after slot i, or none.
const Token* nextWord(const LineState& line, int i) {
    for (int j = i + 1; j < line.lineCount; ++j) {
        if (line.lineTokens[j].isText) {
            return &line.lineTokens[j];
        }
    }
    return nullptr;
}

// The spaces the line's gaps take with word spaces: each gap that of the
// word before it.
int32_t sumOfWordSpaces(const LineState& line) {
    int32_t sum = 0;
    const Token* before = nullptr;
    for (int i = 0; i < line.lineCount; ++i) {
        const Token& token = line.lineTokens[i];
        if (!token.isText) {
            continue;
        }
        if (before && !token.touches) {
            sum += before->space;
        }
        before = &token;
    }
    return sum;
}

// Whether the next word of the line after slot i touches the one before
// it (then no gap follows slot i's word).
bool nextWordTouches(const LineState& line, int i) {
    const Token* next = nextWord(line, i);
    return next != nullptr && next->touches != 0;
}

// The pixels after slot i's word: none before a touching word, unless
// `openJoints` and the joint may open; a gap before any other word.
int32_t gapAfterWord(const LineState& line, int i, LineGaps& gaps, bool openJoints) {
    const Token* next = nextWord(line, i);
    if (next == nullptr || !next->touches) {
        return gaps.next(line.lineTokens[i]);
    }
    return openJoints && next->joint ? gaps.next(line.lineTokens[i], true) : 0;
}

// The joints of a justified line that inter-character justification opens.
int32_t countJoints(const LineState& line) {
    int32_t joints = 0;
    for (int i = 1; i < line.lineCount; ++i) {
        joints += line.lineTokens[i].isText && line.lineTokens[i].joint ? 1 : 0;
    }
    return joints;
}

// The Refined list marker of an item that begins at x: its number and a
// full stop ending 4 pixels before it, or the design's disc in a bullet
// list, on the line whose top is `top`, lineHeight high.
void drawListMarker(SurfaceState& state, DrawingSurface& surface, int32_t number, int32_t x,
                    int32_t top, int32_t lineHeight) {
    constexpr int32_t bulletOffset = 10; // as the design's disc
    constexpr int32_t bulletRadius = 5;
    if (number <= 0) {
        fillDisc(state, surface, {x - bulletOffset, top + lineHeight - bulletOffset}, bulletRadius);
        return;
    }
    const FixedText<12> label = listNumberLabel(number);
    int16_t height = 0;
    int16_t width = 0;
    measureText(state, surface, label.view(), height, width);
    drawTextAt(state, surface, label.view(), x - width - 4, top + lineHeight - height);
}

// A word of the line being recorded, drawn at x; the line's first word
// gives the space width, measured in the font it is drawn in.
void recordLineWord(LayoutState& state, DrawingSurface& surface, const Token& token, int32_t x) {
    if (!state.pendingLineHasWord) {
        state.pendingLine.spaceWidth = spaceWidth(state, surface);
    }
    addLineWord(state, token.view(), x, x + token.width, token.touches != 0);
}

void placeToken(LineState& line, const Token& token) {
    line.lineTouches += token.touches ? 1 : 0;
    line.lineWidth += token.width;
    line.lineExtent += token.width + slotSpacing;
    if (token.isText) {
        line.columnWords += 1;
        line.pageWords += 1;
        line.lineWords += 1;
    }
}

void removeToken(LineState& line, const Token& token) {
    line.lineTouches -= token.touches ? 1 : 0;
    line.lineExtent -= token.width + slotSpacing;
    line.lineWidth -= token.width;
    if (token.isText) {
        line.lineWords -= 1; // columnWords keeps its count
    }
    line.lineCount -= 1;
}

enum class LineEnd { None, Line, Column };

// A MOBI book's <p height="..."> with a height above zero (converters
// write "1em" for the space between paragraphs, "0pt" for none): the
// paragraph spacing of <P>.
bool spacedParagraph(const MarkupState& state) {
    const TagRecord& tag = state.currentTag;
    FixedText<attributeValueLimit> height;
    return state.isMobi && tag.isOpening && equalsIgnoreCase(tag.name.view(), "P") &&
           findAttribute(tag, "height", height) && decimalValue(height) > 0;
}

// The line and column breaks of the tag just placed.
LineEnd breakAfterTag(LayoutState& state, const LineRun& run, bool tablesAsGrids) {
    const TagRecord& tag = state.currentTag;
    if (isPageBreak(state, tag)) {
        // It ends the page, unless nothing is on the page yet: then it is
        // the break that ended the page before, met again.
        if (state.pageWords == 0 && !(run.forward && state.pageHasObject == 1)) {
            return LineEnd::None;
        }
        state.pageBreakMet = 1;
        state.lineAlignment = alignJustified;
        state.nextAlignment = alignJustified;
        return LineEnd::Column;
    }
    if (run.forward && tag.isOpening && equalsIgnoreCase(tag.name.view(), "TABLE")) {
        FixedText<attributeValueLimit> value;
        // Refined draws every table that the grid holds whole as a grid.
        const bool inlineTable =
            (findAttribute(tag, "inline", value) && equalsIgnoreCase(value, "true")) ||
            (tablesAsGrids && tableFitsGrid(state));
        state.tablePending = inlineTable ? 1 : 0;
        state.tableStart = inlineTable ? getCursor(state) : noPosition();
        state.tableResume = noPosition();
        return LineEnd::Line;
    }
    switch (applyBlockTag(state, tag, run.forward)) {
    case BlockBreak::Column:
        return LineEnd::Column; // the check has made this and the next line justified
    case BlockBreak::Line:
        return LineEnd::Line;
    case BlockBreak::None:
        break;
    }
    return LineEnd::None;
}

// Word division of the word taken out of an over-full line. Forward, the
// longest prefix that still fits with its hyphen goes into the line and
// the cursor stays after it; backward the word is kept whole (the backward
// run only measures). True when something was put into the line.
bool divideWord(LayoutState& state, DrawingSurface& surface, LineRun& run) {
    Token& slot = state.lineTokens[state.lineCount];
    if (run.forward) {
        int32_t quotient = -1;
        if (!scanHtmlHyphenated(state, surface, slot, state.lineWords - state.lineTouches,
                                state.lineWidth, state.columnWidth, quotient)) {
            setCursor(state, run.before);
            return false;
        }
        run.previousGap = quotient;
    } else if (!scanBackward(state, slot)) {
        setCursor(state, run.before);
        return false;
    }
    measureWord(state, surface, slot);
    noteWordSpace(state, surface, state.typesetting, slot);
    // The front part keeps the word's start; it ends where division left
    // the cursor.
    state.lineTokenEnd[state.lineCount] = getCursor(state);
    state.lineEndDivided = 1;
    state.lineCount += 1;
    state.lineWords += 1;
    // The part placed counts toward the line's width, so that a centred or
    // right-aligned line holding it is placed by its real extent.
    state.lineWidth += slot.width;
    state.lineExtent += slot.width + slotSpacing;
    return true;
}

// The run of touching words that the token just placed begins.
void startTouchingRun(const LineState& line, LineRun& run, const LayoutSnapshot& styleBefore) {
    run.groupSlot = line.lineCount - 1;
    run.groupBefore = run.before;
    copySnapshot(run.groupStyle, styleBefore);
}

// The last token placed does not fit (or the buffer is full): it goes back
// to the text, unless the line would be left empty; a loose line may keep
// the front part of it. Always returns true: more lines follow.
// Refined: a word the book writes right after the word before it, with
// only markup between them, touches it; the run of touching words it
// belongs to moves to the next line whole.
// Gives whether the line may break before the token (a word that begins a
// run of its own).
bool noteTouching(const LayoutState& state, LineRun& run, Token& token) {
    if (state.spaceBefore) {
        run.spaceSinceWord = true;
    }
    if (!token.isText) {
        return false;
    }
    token.touches = state.lineWords > 0 && !run.spaceSinceWord ? 1 : 0;
    run.spaceSinceWord = false;
    return !token.touches || state.afterCut;
}

// A word that follows a cut after a character of a script written without
// blanks is drawn joined to the word before, with no gap that justification
// could stretch, but the line may break before it: its run starts there.
// Gives whether it does.
bool joinAfterCut(const LayoutState& state, Token& token) {
    if (!token.isText || !state.afterCut || state.lineWords == 0) {
        return false;
    }
    token.touches = 1;
    return true;
}

// Refined, Unicode line breaks and inter-character justification: the
// platform's rules judge whether the line may break before the word just
// read, given the word before it in the line and whether a blank came
// between (without rules, `breakable` as the scanners' cuts give it). A
// touching word next to an ideograph that the line may break before is a
// joint justification opens. Gives whether the line may break before it.
bool judgeJoin(LayoutState& state, const TypesettingFlags& flags, LineRun& run, Token& token,
               bool breakable) {
    token.joint = 0;
    if (state.lineWords == 0 || run.lastWordSlot < 0 || run.lastWordSlot >= state.lineCount - 1) {
        return true;
    }
    LineBreakRules* rules = flags.unicodeLineBreaks ? state.lineBreakRules : nullptr;
    const WordJoin join = judgeWordJoin(rules, state, state.lineTokens[run.lastWordSlot].view(),
                                        token.touches == 0, token.view(), breakable);
    token.joint = flags.interCharacterJustification && token.touches && join.breakAllowed &&
                          join.betweenCharacters
                      ? 1
                      : 0;
    return join.breakAllowed;
}

// How the word just read meets the line: drawn touching the word before
// or not, and whether the line may break before it; a word it may break
// before begins a run (the overfull line sends the run of its last word
// to the next line whole).
void noteWordJoin(LayoutState& state, const TypesettingFlags& flags, LineRun& run, Token& token,
                  const LayoutSnapshot& styleBefore) {
    bool startsRun =
        flags.noInventedSpaces ? noteTouching(state, run, token) : joinAfterCut(state, token);
    if (!token.isText) {
        return;
    }
    const bool judged = flags.unicodeLineBreaks || flags.interCharacterJustification;
    if (judged) {
        startsRun = judgeJoin(state, flags, run, token, startsRun || !token.touches);
    }
    if (startsRun) {
        startTouchingRun(state, run, styleBefore);
    }
    run.lastWordSlot = state.lineCount - 1;
    run.lastWordBound = flags.unicodeLineBreaks && !startsRun;
}

// The last word placed touches the one before it: the line never breaks
// inside their run, which goes to the next line whole (it stays, and the
// line overflows, when it is all the line holds).
bool sendTouchingRunBack(LayoutState& state, LineRun& run, LayoutSnapshot& endState) {
    state.lineWrapped = 1;
    if (run.groupSlot <= 0 || run.groupSlot >= state.lineCount) {
        state.gapWidth = plainGap;
        return true;
    }
    while (state.lineCount > run.groupSlot) {
        removeToken(state, state.lineTokens[state.lineCount - 1]);
    }
    setCursor(state, run.groupBefore);
    copySnapshot(endState, run.groupStyle);
    if (!state.joinLines) {
        state.lineAlignment = alignLeft;
    }
    state.gapWidth =
        static_cast<int16_t>(state.lineAlignment == alignJustified
                                 ? std::max<int32_t>(plainGap, currentGap(state, state.columnWidth))
                                 : plainGap);
    return true;
}

bool finishOverfullLine(LayoutState& state, DrawingSurface& surface, LineRun& run,
                        LayoutSnapshot& endState) {
    state.lineWrapped = 1;
    const int last = state.lineCount - 1;
    if (state.lineWords == 0 && state.lineCount == 1) {
        // One markup token alone, such as a wide picture: it stays and overflows.
        state.gapWidth = plainGap;
        return true;
    }
    if (state.lineTokens[last].touches ||
        (run.lastWordBound && run.lastWordSlot == last && state.lineWords > 1)) {
        return sendTouchingRunBack(state, run, endState);
    }
    const Token removed = state.lineTokens[last];
    const LayoutSnapshot styleAfter = endState;
    const bool isWord = removed.isText != 0;
    // A word alone and wider than the line may be cut anywhere; an address
    // is cut at one of its separators where one fits, else so.
    const bool alone = state.lineWords == 1 && run.gap <= 0;
    const bool addressFirst = alone && state.typesetting.addressBreaks && removed.isText &&
                              readsAsAddress(state, removed.view());
    computeDivisionBreakPoints(state, state.typesetting, removed, alone && !addressFirst);
    removeToken(state, removed);
    setCursor(state, run.before);
    endState = run.styleBefore;
    if (!state.joinLines) {
        state.lineAlignment = alignLeft;
    }
    const bool justified = state.joinLines && state.lineAlignment == alignJustified;
    bool divided = false;
    if (run.previousGap > looseGap && isWord && (justified || state.lineWords == 0)) {
        divided = divideWord(state, surface, run);
        if (!divided && addressFirst) {
            computeDivisionBreakPoints(state, state.typesetting, removed, true);
            divided = divideWord(state, surface, run);
        }
    }
    if (!divided && state.lineCount == 0) {
        // Sending the token back would leave the line empty and the next
        // line would meet the same token again: keep it whole.
        state.lineTokens[0] = removed;
        state.lineCount = 1;
        placeToken(state, removed);
        state.columnWords -= isWord ? 1 : 0; // already counted when it was first placed
        setCursor(state, run.after);
        endState = styleAfter;
    }
    state.gapWidth =
        static_cast<int16_t>(state.lineAlignment == alignJustified ? run.previousGap : plainGap);
    return true;
}

// A table pending from the line before is read here, when the cursor still
// stands right after its TABLE tag. A flag left by a line that was laid out
// but not placed (the column ended first) is dropped: that line is laid out
// again from its start and meets the TABLE tag again.
// A grid table's run begins at tableResume when that is set.
bool readPendingTable(LayoutState& state, DrawingSurface& surface, bool forward,
                      bool tablesAsGrids) {
    if (!state.tablePending) {
        return false;
    }
    const BookPosition from =
        tablesAsGrids && !isNoPosition(state.tableResume) ? state.tableResume : state.tableStart;
    if (!forward || getCursor(state) != from) {
        state.tablePending = 0;
        state.tableResume = noPosition();
        return false;
    }
    resetTableDisplay(state);
    if (tablesAsGrids) {
        scanTableGrid(state, surface, state.tableStart, from);
        state.fontDirty = 1;
    } else {
        scanTable(state, surface, state.columnWidth);
    }
    state.lineHeight = 0;
    state.tableReady = 1;
    return true;
}

} // namespace

bool isPageBreak(const MobiState& mobi, const TagRecord& tag) {
    return mobi.isMobi && tag.isOpening &&
           (equalsIgnoreCase(tag.name.view(), "MBP:PAGEBREAK") ||
            equalsIgnoreCase(tag.name.view(), "MBP:PAGEBREAK/"));
}

void beginColumn(LineState& line) {
    line.columnWords = 0;
}

void resetLine(LineState& line) {
    line.lineCount = 0;
    line.lineEndDivided = 0;
    line.lineWrapped = 0;
    line.lineTouches = 0;
    line.gapWidth = plainGap;
    line.lineAlignment = line.nextAlignment;
    line.lineHeight = 0;
    line.tablePending = 0;
    line.tableReady = 0;
}

bool layOutLine(LayoutState& state, DrawingSurface& surface, bool forward,
                const LayoutSnapshot& startState, LayoutSnapshot& endState) {
    // The settings the shell handed in; the steps below are given them.
    const TypesettingFlags& flags = state.typesetting;
    state.lineWords = 0;
    if (readPendingTable(state, surface, forward, flags.tablesAsGrids)) {
        if (flags.tablesAsGrids) {
            copySnapshot(endState, startState); // a grid leaves the style as it was
        }
        return false;
    }
    resetLine(state);
    state.lineWidth = startState.indent;
    state.lineExtent = 0;
    LineRun run;
    run.forward = forward;
    copySnapshot(run.styleBefore, startState);
    copySnapshot(endState, startState);
    if (state.fontDirty) {
        selectStyleFont(state, surface, startState);
        state.fontDirty = 0;
    }
    run.before = run.after = getCursor(state);
    for (;;) {
        Token& token = state.lineTokens[state.lineCount];
        const bool more = readToken(state, forward, token);
        // The last token of the text comes with a false forward scan; it is
        // placed like any other, and the line then ends the text.
        if (!more && (!forward || token.length <= 0)) {
            return false;
        }
        if (state.lineCount >= maxLineTokens) {
            return finishOverfullLine(state, surface, run, endState);
        }
        state.lineCount += 1;
        if (forward && state.lineCount > 1) {
            endLineBeforeListTag(state, token, run.after, flags.numberedLists);
        }
        run.before = run.after;
        token.touches = 0;
        token.joint = 0;
        if (forward) {
            noteWordJoin(state, flags, run, token, endState);
        }
        // A word parses to an empty tag: it is special to nothing, changes
        // no style and breaks nothing, so only its measure is taken.
        parseTag(state, token, state.currentTag);
        if (!token.isText) {
            handleSpecialTag(state, token, state.currentTag,
                             forward ? ScanDirection::Forward : ScanDirection::Backward);
        }
        // A skipped script moves the cursor past its end: the line goes on
        // from there, and a token sent back is read again from there.
        run.after = getCursor(state);
        if (forward && token.isText) {
            state.lineTokenStart[state.lineCount - 1] = state.tokenStart;
            state.lineTokenEnd[state.lineCount - 1] = run.after;
        }
        measureToken(state, surface, state.currentTag, token);
        noteWordSpace(state, surface, flags, token);
        if (state.lineCount == 1 && (tokenEquals(token, "<P>") || spacedParagraph(state))) {
            state.lineHeight = paragraphHeight;
        }
        if (token.height > state.lineHeight) {
            state.lineHeight = token.height;
        }
        copySnapshot(run.styleBefore, endState);
        if (!token.isText) {
            if (applyTagStyle({state.typesetting, state.fontSize}, state.currentTag, endState,
                              forward)) {
                selectStyleFont(state, surface, endState);
                state.fontDirty = 1;
            }
            switch (breakAfterTag(state, run, flags.tablesAsGrids)) {
            case LineEnd::Line:
                return true;
            case LineEnd::Column:
                return false;
            case LineEnd::None:
                break;
            }
        }
        placeToken(state, token);
        run.previousGap = run.gap;
        run.gap = currentGap(state, state.columnWidth);
        if (run.gap <= fittingGap(state, surface, flags.fontSpaces)) {
            return finishOverfullLine(state, surface, run, endState);
        }
        if (!more) {
            return false;
        }
    }
}

void setAlignmentFromTag(LayoutState& state, const TagRecord& tag) {
    if (!tag.isOpening) {
        state.nextAlignment = alignJustified;
        return;
    }
    int16_t alignment = alignJustified;
    FixedText<attributeValueLimit> value;
    if (equalsIgnoreCase(tag.name.view(), "CENTER")) {
        alignment = alignCentre;
    } else if (tag.attributeCount > 0 && findAttribute(tag, "ALIGN", value)) {
        if (equalsIgnoreCase(value, "CENTER")) {
            alignment = alignCentre;
        } else if (equalsIgnoreCase(value, "LEFT")) {
            alignment = alignLeft;
        } else if (equalsIgnoreCase(value, "RIGHT")) {
            alignment = alignRight;
        }
    }
    state.lineAlignment = alignment;
    state.nextAlignment = alignment;
}

BlockBreak applyBlockTag(LayoutState& state, const TagRecord& tag, bool forward) {
    const BlockDecision decision =
        checkBlockTag(tag, forward, {state.columnWords, state.pageHasObject == 1});
    if (decision.setsAlignment) {
        setAlignmentFromTag(state, tag);
    }
    if (decision.end == BlockBreak::Column) {
        state.lineAlignment = alignJustified;
        state.nextAlignment = alignJustified;
    }
    return decision.end;
}

void drawLine(LayoutState& state, DrawingSurface& surface, int32_t top, int32_t columnLeft,
              LayoutSnapshot& lineState) {
    const TypesettingFlags& flags = state.typesetting;
    int32_t x = lineState.indent + columnLeft;
    if (state.lineAlignment == alignCentre) {
        x += (state.columnWidth - state.lineExtent) / 2;
    } else if (state.lineAlignment == alignRight) {
        x += state.columnWidth - state.lineExtent;
    }
    if (state.fontDirty) {
        selectStyleFont(state, surface, lineState);
    }
    const int count = state.lineCount;
    const Token& last = state.lineTokens[count - 1];
    // The last token ends exactly at the column's right edge: the remainder
    // of the gap division goes into the space before it.
    // (A last word that touches the one before it is not moved apart from
    // it: the line is then placed by its gaps alone.)
    const bool stretched =
        last.isText && state.lineAlignment == alignJustified && state.lineWords > 1;
    const int32_t joints = stretched && flags.interCharacterJustification ? countJoints(state) : 0;
    const bool flushRight = (stretched && (!last.touches || (joints > 0 && last.joint))) ||
                            state.lineAlignment == alignRight;
    LineGaps gaps;
    gaps.gap = state.gapWidth;
    gaps.last = state.gapWidth;
    if (joints > 0) {
        // The blanks keep the font's space (or what the line leaves them),
        // and every opening, blank or joint, takes an even share of the rest.
        const int32_t spare = std::max<int32_t>(0, state.columnWidth - state.lineWidth);
        const int32_t blanks = std::max<int32_t>(0, state.lineWords - 1 - state.lineTouches);
        gaps.blank = blanks > 0 ? std::min(spaceWidth(state, surface), spare / blanks) : 0;
        const int32_t rest = spare - gaps.blank * blanks;
        gaps.gap = rest / (blanks + joints);
        gaps.extra = rest % (blanks + joints);
        gaps.last = gaps.gap + gaps.blank;
    } else if (stretched && flags.evenJustification) {
        const int32_t spare = state.columnWidth - state.lineWidth;
        gaps.extra = std::max<int32_t>(0, spare - state.gapWidth *
                                                      (state.lineWords - 1 - state.lineTouches));
    } else if (!stretched && flags.fontSpaces && state.gapWidth == plainGap) {
        // Not stretched: the font's own space, and the line placed by the
        // extent it then has. A justified paragraph's last line was fitted
        // with the least gap, so its spaces narrow where whole ones would
        // run it past the column's edge.
        const int32_t gapCount = std::max<int32_t>(0, state.lineWords - 1 - state.lineTouches);
        gaps.gap = spaceWidth(state, surface);
        gaps.wordSpaces = flags.spacesInWordFonts;
        int32_t spaces = gaps.wordSpaces ? sumOfWordSpaces(state) : gaps.gap * gapCount;
        if (gapCount > 0 && state.lineWidth + spaces > state.columnWidth) {
            gaps.gap =
                std::max<int32_t>(plainGap, (state.columnWidth - state.lineWidth) / gapCount);
            gaps.wordSpaces = false;
            spaces = gaps.gap * gapCount;
        }
        const int32_t extent = state.lineExtent - slotSpacing * state.lineCount + spaces;
        x = lineState.indent + columnLeft;
        if (state.lineAlignment == alignCentre) {
            x += (state.columnWidth - extent) / 2;
        } else if (state.lineAlignment == alignRight) {
            x += state.columnWidth - extent;
        }
    }
    if (state.recordLines) {
        DrawnLine facts;
        facts.top = top;
        facts.height = state.lineHeight;
        facts.columnLeft = columnLeft;
        facts.columnWidth = state.columnWidth;
        facts.justified = stretched;
        facts.lastOfParagraph = state.lineWrapped == 0;
        facts.hyphenated = state.lineEndDivided != 0;
        beginDrawnLine(state, facts);
    }
    for (int i = 0; i < count; ++i) {
        const Token& token = state.lineTokens[i];
        if (!token.isText) {
            parseTag(state, token, state.currentTag);
            if (applyTagStyle({state.typesetting, state.fontSize}, state.currentTag, lineState,
                              true)) {
                selectStyleFont(state, surface, lineState);
                state.fontDirty = 1;
            }
            if (drawInlineObject(state, surface, flags, token, state.currentTag, x, top)) {
                state.paint.penColour = styleColour(state, lineState.colour);
            }
            if (isListItemTag(state, token, flags.numberedLists)) {
                drawListMarker(state, surface, currentListNumber(lineState), x, top,
                               state.lineHeight);
            }
        } else {
            const int32_t y = top + state.lineHeight - token.height;
            if (i > 0 && state.lineTokens[i - 1].isText && !token.touches &&
                (lineState.underline || lineState.strikethrough)) {
                // Blanks in the word's style, so that underline and strike-
                // through run under the gap before it too. Without either
                // they would paint nothing, and are left out.
                drawTextAt(state, surface, "     ", x - gaps.last, y);
            }
            drawTextAt(state, surface, token.view(), x, y);
            if (state.recordLines) {
                recordLineWord(state, surface, token, x);
            }
            const bool front = i == count - 1 && state.lineEndDivided;
            recordDrawnWord(state, DrawnWord{state.lineTokenStart[i], state.lineTokenEnd[i],
                                             Rect{x, y, x + token.width, top + state.lineHeight},
                                             top, columnLeft, front});
        }
        const bool lastTwo = i >= count - 2;
        if (lastTwo && flushRight) {
            x = columnLeft + state.columnWidth - last.width;
        } else if (lastTwo && state.lineAlignment != alignJustified) {
            x += token.width + (token.isText && nextWordTouches(state, i) ? 0 : gaps.next(token));
        } else if (lastTwo) {
            // A justified line that is not flush right (its last token is
            // markup, or it holds one word): the last tokens follow each
            // other without a gap, so that a closing tag at the line's end
            // stands right after its last word (the note marker, the end of
            // a link's tap area) and a paragraph indent before a lone word
            // is kept.
            x += token.width;
        } else {
            x += token.width + (token.isText ? gapAfterWord(state, i, gaps, joints > 0) : 0);
        }
    }
    if (state.recordLines) {
        endDrawnLine(state);
    }
}

} // namespace palmleaf
