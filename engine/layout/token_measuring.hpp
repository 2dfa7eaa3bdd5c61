#pragma once
// Token measuring: the width and height every token claims in a line. Words
// are measured in the current font through the surface helpers; markup by
// fixed rules, pictures by the size of their stored record.
//
// Reads `columnWidth`, `columnBottom` and `textRecordCount`; sets
// `pageHasObject` whenever a picture or an icon is measured. Owns no field
// of its own.

namespace palmleaf {

struct LayoutState;
struct Token;
struct TagRecord;
class DrawingSurface;

// Sets token.width and token.height: words by their text in the current
// font, markup by the fixed rules (paragraph indent, list-term outdent,
// line-break height, "width"/"height" attributes, pictures and icons).
// tag is the parse of token (currentTag); it may be overwritten when an
// image's alternative text is looked up.
void measureToken(LayoutState& state, DrawingSurface& surface, const TagRecord& tag, Token& token);

} // namespace palmleaf
