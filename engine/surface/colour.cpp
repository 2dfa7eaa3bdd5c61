/*
 * Measures how strongly two packed colours contrast and adjusts or replaces one that lies too
 * close to its background. A packed word is split into fractions; these are either weighed into a
 * luminance or turned into hue, saturation and lightness, so that lightness alone can be moved
 * before packing again. No state is kept between calls.
 */
#include "surface/colour.hpp"

#include <algorithm>
#include <cmath>

namespace palmleaf {

namespace {

struct Rgb {
    double red, green, blue; // 0 to 1
};

struct Hsl {
    double hue, saturation, lightness; // hue in turns (0 to 1), the others 0 to 1
};

Rgb unpack(uint32_t colour) {
    return {static_cast<double>(colour & 0xff) / 255.0,
            static_cast<double>((colour >> 8) & 0xff) / 255.0,
            static_cast<double>((colour >> 16) & 0xff) / 255.0};
}

// Conversion from hue and lightness can stray slightly outside 0 to 1 by floating-point error,
// hence the clamp before rounding to the nearest byte.
uint32_t pack(const Rgb& rgb) {
    auto component = [](double value) {
        return static_cast<int32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
    };
    return packRgb(component(rgb.red), component(rgb.green), component(rgb.blue));
}

Hsl toHsl(const Rgb& c) {
    const double high = std::max({c.red, c.green, c.blue});
    const double low = std::min({c.red, c.green, c.blue});
    Hsl hsl{0.0, 0.0, (high + low) / 2.0};
    const double spread = high - low;
    if (spread <= 0.0) {
        return hsl; // a grey: no hue
    }
    // The divisor is the widest spread this lightness allows. It reaches zero only at black or
    // white, which have no spread and have already returned.
    hsl.saturation = spread / (1.0 - std::fabs(2.0 * hsl.lightness - 1.0));
    double hue = 0.0;
    if (high == c.red) {
        // Adding 6 keeps the remainder positive when blue exceeds green: red 1, green 0, blue 0.5
        // gives -0.5, which becomes 5.5.
        hue = std::fmod((c.green - c.blue) / spread + 6.0, 6.0);
    } else if (high == c.green) {
        hue = (c.blue - c.red) / spread + 2.0;
    } else {
        hue = (c.red - c.green) / spread + 4.0;
    }
    hsl.hue = hue / 6.0;
    return hsl;
}

Rgb toRgb(const Hsl& hsl) {
    const double chroma = (1.0 - std::fabs(2.0 * hsl.lightness - 1.0)) * hsl.saturation;
    const double sector = hsl.hue * 6.0;
    // The middle component rises and falls across each pair of sectors: at sector 0.5 it is half
    // the chroma, which with red highest gives an orange.
    const double second = chroma * (1.0 - std::fabs(std::fmod(sector, 2.0) - 1.0));
    Rgb rgb{0.0, 0.0, 0.0};
    switch (static_cast<int>(sector) % 6) {
    case 0:
        rgb = {chroma, second, 0.0};
        break;
    case 1:
        rgb = {second, chroma, 0.0};
        break;
    case 2:
        rgb = {0.0, chroma, second};
        break;
    case 3:
        rgb = {0.0, second, chroma};
        break;
    case 4:
        rgb = {second, 0.0, chroma};
        break;
    default:
        rgb = {chroma, 0.0, second};
        break;
    }
    const double base = hsl.lightness - chroma / 2.0;
    return {rgb.red + base, rgb.green + base, rgb.blue + base};
}

double linear(double component) {
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(uint32_t colour) {
    const Rgb c = unpack(colour);
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// The larger luminance goes on top, so argument order does not matter, and 0.05 keeps the divisor
// above zero: white and black give 1.05 / 0.05 = 21.
double contrastRatio(uint32_t first, uint32_t second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

uint32_t readableColourOn(uint32_t colour, uint32_t background) {
    colour &= 0xffffff;
    if (contrastRatio(colour, background) >= readableContrast) {
        return colour;
    }
    // Toward the end of the lightness scale that stands further from the
    // background; each component grows with lightness, so the contrast
    // changes one way along the way and the nearest lightness that reaches
    // the ratio is found by halving.
    const bool lighter = contrastRatio(0xffffff, background) >= contrastRatio(0, background);
    Hsl hsl = toHsl(unpack(colour));
    double near = hsl.lightness;      // does not reach the ratio
    double far = lighter ? 1.0 : 0.0; // reaches it, if anything does
    // After 24 halvings the interval is far narrower than one byte step of a component.
    for (int step = 0; step < 24; ++step) {
        const double middle = (near + far) / 2.0;
        hsl.lightness = middle;
        // The test uses the packed colour, so rounding to bytes cannot drop the result below the
        // ratio.
        if (contrastRatio(pack(toRgb(hsl)), background) >= readableContrast) {
            far = middle;
        } else {
            near = middle;
        }
    }
    hsl.lightness = far;
    return pack(toRgb(hsl));
}

bool areLegibleTogether(uint32_t textColour, uint32_t background) {
    return contrastRatio(textColour & 0xffffff, background & 0xffffff) >= legibleContrast;
}

PageColours legiblePageColours(uint32_t textColour, uint32_t background) {
    if (areLegibleTogether(textColour, background)) {
        return {{}, background, textColour};
    }
    // Black on 0x1e1e1e contrasts about 1.26 and so takes the dark scheme's ink; black on 0x222222
    // matches no scheme's paper and falls to the first scheme.
    for (const PageColours& scheme : pageColourSchemes) {
        if (scheme.background == background) {
            return scheme;
        }
    }
    return pageColourSchemes.front();
}

} // namespace palmleaf
