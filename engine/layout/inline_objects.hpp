#pragma once
// Inline objects of a line: pictures, icons, note markers, bullets and the
// bookmark corner marker. Owns `bookmarkOnPage`; reads the tag attributes,
// the special element rules, the picture records and the tap areas.
//
// Markup is never drawn as text. Line drawing hands each markup token of a
// line to drawInlineObject at the token's place: (x, top) is the token's left
// end and the line's top. Objects hang from the line's top into the space
// the token's measuring reserved for them; only the list bullet (10 pixels
// left of the item) and the note marker (a few pixels at the end of a
// titled span, whose closing tag takes no room) lie outside it.

#include "base/typesetting.hpp"
#include "surface/drawing_surface.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

struct LayoutState;
struct Token;
struct TagRecord;
class DrawingSurface;

struct InlineObjectState {
    int32_t bookmarkOnPage = -1; // index of the bookmark on the page shown, -1 none
};

// The markup branch of line drawing: draws what the token stands for (the
// marker after a titled span, the bullet of a list item, BMP pictures; the
// icons of alternative-text images and of sound, button and record
// elements are not drawn, and the space measured for them stays blank) and
// records its tap area. tag is the token's parsed tag. True when the object was
// painted in a colour of its own (the red note marker), which leaves the
// pen in that colour, so the line's text colour must be set again.
// flags are the typesetting the line is set in.
[[nodiscard]] bool drawInlineObject(LayoutState& state, DrawingSurface& surface,
                                    const TypesettingFlags& flags, const Token& token,
                                    const TagRecord& tag, int32_t x, int32_t top);

// Ten red pixels forming a small triangle whose right angle lies at the top
// right, hanging from (x + 2, y + 1).
void drawNoteMarker(SurfaceState& state, DrawingSurface& surface, int32_t x, int32_t y);

// Remembers the bookmark on the page shown (-1 for none) and, when there is
// one, draws a 6 by 6 red square near the view's top right corner.
void drawBookmarkMarker(LayoutState& state, DrawingSurface& surface, int32_t index);

// The Refined stand-in for a picture that cannot be shown: its ALT text in
// a thin frame, 3 pixels inside it. altFrameSize measures it in the font
// selected on the surface; drawAltFrame draws it with its bottom on the
// bottom of the line whose top is `top`, lineHeight high. The pen is left
// changed.
Size altFrameSize(SurfaceState& state, DrawingSurface& surface, std::string_view alt);
void drawAltFrame(SurfaceState& state, DrawingSurface& surface, std::string_view alt, int32_t x,
                  int32_t top, int32_t lineHeight);

} // namespace palmleaf
