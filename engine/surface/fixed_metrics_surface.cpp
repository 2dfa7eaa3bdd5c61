#include "surface/fixed_metrics_surface.hpp"

#include "base/clamp.hpp"

namespace palmleaf {

namespace {

// A font's id carries its request, so the surface keeps no table of the
// fonts it handed out: twips in the high bits, monospace in bit 2, bold in
// bit 1, italic in bit 0, plus 1 so that no font has id 0. A negative
// request counts as 0 twips.
constexpr int32_t maxTwips = 0x0fffffff - 1;

int32_t fontId(const FontRequest& request) {
    return (clampTo<int32_t>(request.twips, 0, maxTwips) << 3 | (request.monospace ? 4 : 0) |
            (request.bold ? 2 : 0) | (request.italic ? 1 : 0)) +
           1;
}

int16_t toInt16(int32_t value) {
    return static_cast<int16_t>(value > INT16_MAX ? INT16_MAX : value);
}

} // namespace

int16_t FixedMetricsSurface::fontHeight(int32_t twips) {
    return toInt16(clampTo<int32_t>(twips, 0, maxTwips) / 20);
}

int16_t FixedMetricsSurface::fontAscent(int32_t twips) {
    const int16_t height = fontHeight(twips);
    return static_cast<int16_t>(height - height / 5);
}

int32_t FixedMetricsSurface::byteWidth(int32_t twips, bool bold) {
    return (fontHeight(twips) + 1) / 2 + (bold ? 1 : 0);
}

int32_t FixedMetricsSurface::fontTwips(const Font& font) {
    return font.held() ? (font.id - 1) >> 3 : 0;
}
bool FixedMetricsSurface::fontBold(const Font& font) {
    return font.held() && ((font.id - 1) & 2) != 0;
}
bool FixedMetricsSurface::fontItalic(const Font& font) {
    return font.held() && ((font.id - 1) & 1) != 0;
}
bool FixedMetricsSurface::fontMonospace(const Font& font) {
    return font.held() && ((font.id - 1) & 4) != 0;
}

Font FixedMetricsSurface::findNearestFont(const FontRequest& request) {
    ++fontsHeld_;
    return Font{fontId(request), fontHeight(request.twips), fontAscent(request.twips)};
}

void FixedMetricsSurface::releaseFont(const Font& font) {
    if (font.held()) {
        --fontsHeld_;
    }
}

int32_t FixedMetricsSurface::textWidth(const Font& font, std::string_view bytes) {
    if (!font.held()) {
        return 0;
    }
    // Characters, not bytes: a UTF-8 text measures as its Windows-1252 twin.
    const std::size_t characters = countCharacters(
        textEncoding(), {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    const int64_t width =
        int64_t{byteWidth(fontTwips(font), fontBold(font))} * static_cast<int64_t>(characters);
    return static_cast<int32_t>(width > INT32_MAX ? INT32_MAX : width);
}

} // namespace palmleaf
