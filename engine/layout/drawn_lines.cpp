/*
 * Builds the record of drawn lines one pending line at a time: beginDrawnLine opens it,
 * addLineWord extends it and endDrawnLine lists it. A line holds no gaps or text itself, only
 * indexes into the shared lists, so beginDrawnLines has to empty all three together.
 */
#include "layout/drawn_lines.hpp"

namespace palmleaf {

void beginDrawnLines(DrawnLineState& lines) {
    lines.drawnLines.clear();
    lines.drawnGaps.clear();
    lines.drawnText.clear();
    lines.pendingLineHasWord = false;
}

void beginDrawnLine(DrawnLineState& lines, const DrawnLine& facts) {
    lines.pendingLine = facts;
    lines.pendingLine.firstGap = lines.drawnGaps.count();
    lines.pendingLine.gapCount = 0;
    lines.pendingLine.textStart = static_cast<int32_t>(lines.drawnText.size());
    lines.pendingLine.textLength = 0;
    lines.pendingLineHasWord = false;
}

void addLineWord(DrawnLineState& lines, std::string_view bytes, int32_t left, int32_t right,
                 bool touching) {
    DrawnLine& line = lines.pendingLine;
    if (!lines.pendingLineHasWord) {
        line.x = left;
    } else if (const int32_t end = line.x + line.width; !touching || left > end) {
        // A word from 10 to 40 and then one from 46 to 70 give the gap {40, 6}, one blank and a
        // line width of 60. A gap that push refuses is not counted, so gapCount covers stored gaps
        // only.
        if (lines.drawnGaps.push(DrawnGap{end, left - end})) {
            line.gapCount += 1;
        }
        if (!touching) {
            lines.drawnText.push(' ');
        }
    }
    lines.drawnText.append(bytes);
    line.textLength = static_cast<int32_t>(lines.drawnText.size()) - line.textStart;
    line.width = right - line.x;
    lines.pendingLineHasWord = true;
}

void endDrawnLine(DrawnLineState& lines) {
    if (lines.pendingLineHasWord) {
        (void)lines.drawnLines.push(lines.pendingLine);
    }
    lines.pendingLineHasWord = false;
}

std::string_view drawnLineText(const DrawnLineState& lines, const DrawnLine& line) {
    return lines.drawnText.view().substr(static_cast<std::size_t>(line.textStart),
                                         static_cast<std::size_t>(line.textLength));
}

} // namespace palmleaf
