/*
 * Supplies theme slot colours and reproduces the spreadsheet's tint arithmetic. tintedColor
 * converts 0xRRGGBB to integer hue, luminance and saturation on a 0..240 scale, moves the
 * luminance toward 240 or toward 0 by the tint, and converts back through hueToChannel and toByte.
 * rgbHex prints a colour as six upper-case hex digits.
 */
#include "ThemeColors.h"

#include <algorithm>
#include <cmath>

namespace sheet {

uint32_t writerThemeColor(ThemeColor slot)
{
    switch (slot) {
    case ThemeColor::Dark1: return 0x000000;
    case ThemeColor::Light1: return 0xFFFFFF;
    case ThemeColor::Dark2: return 0x1F497D;
    case ThemeColor::Light2: return 0xEEECE1;
    case ThemeColor::Accent1: return 0x4F81BD;
    case ThemeColor::Accent2: return 0xC0504D;
    case ThemeColor::Accent3: return 0x9BBB59;
    case ThemeColor::Accent4: return 0x8064A2;
    case ThemeColor::Accent5: return 0x4BACC6;
    case ThemeColor::Accent6: return 0xF79646;
    }
    return 0;
}

namespace {
// Integer hue-luminance-saturation on a 0..240 scale, rounded at each step
// as the desktop's own colour conversion does; the palette values of the
// spreadsheet come out of exactly this arithmetic.
constexpr int kHls = 240;
constexpr int kRgb = 255;

struct Hls { int h, l, s; };

Hls toHls(int r, int g, int b)
{
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    Hls c{};
    // (hi + lo), which runs from 0 to 510, is rounded onto 0..240, so white gives 240 and black
    // gives 0.
    c.l = ((hi + lo) * kHls + kRgb) / (2 * kRgb);
    if (hi == lo) {
        // A grey has no hue; it gets hue 160 and saturation 0, which makes tintedColor return a
        // grey again.
        c.h = kHls * 2 / 3;
        c.s = 0;
        return c;
    }
    const int d = hi - lo;
    if (c.l <= kHls / 2)
        c.s = (d * kHls + (hi + lo) / 2) / (hi + lo);
    else
        c.s = (d * kHls + (2 * kRgb - hi - lo) / 2) / (2 * kRgb - hi - lo);
    // Each channel's distance below the maximum, on a 0..40 scale and rounded. The hue is built
    // from these distances around 0, 80 or 160, depending on which channel is highest.
    const int rd = ((hi - r) * (kHls / 6) + d / 2) / d;
    const int gd = ((hi - g) * (kHls / 6) + d / 2) / d;
    const int bd = ((hi - b) * (kHls / 6) + d / 2) / d;
    if (r == hi)
        c.h = bd - gd;
    else if (g == hi)
        c.h = kHls / 3 + rd - bd;
    else
        c.h = 2 * kHls / 3 + gd - rd;
    // The hue is wrapped back into 0..240.
    if (c.h < 0)
        c.h += kHls;
    if (c.h > kHls)
        c.h -= kHls;
    return c;
}

int hueToChannel(int n1, int n2, int hue)
{
    if (hue < 0)
        hue += kHls;
    if (hue > kHls)
        hue -= kHls;
    if (hue < kHls / 6)
        return n1 + ((n2 - n1) * hue + kHls / 12) / (kHls / 6);
    if (hue < kHls / 2)
        return n2;
    if (hue < kHls * 2 / 3)
        return n1 + ((n2 - n1) * (kHls * 2 / 3 - hue) + kHls / 12) / (kHls / 6);
    return n1;
}

int toByte(int v)
{
    // Maps 0..240 back to 0..255 with rounding and clamps the result.
    return std::clamp((v * kRgb + kHls / 2) / kHls, 0, 255);
}
} // namespace

uint32_t tintedColor(uint32_t rgb, double tint)
{
    const int r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
    Hls c = toHls(r, g, b);
    // The tint becomes a step in ten-thousandths. Example: a tint of 0.4 gives step 4000, and
    // luminance 120 becomes (120 * 6000 + 240 * 4000) / 10000 = 168. A tint of -0.25 gives step
    // -2500, and 120 becomes 120 * 7500 / 10000 = 90. Integer division truncates.
    const int64_t step = std::llround(std::clamp(tint, -1.0, 1.0) * 10000.0);
    if (step > 0)
        c.l = int((int64_t(c.l) * (10000 - step) + int64_t(kHls) * step) / 10000);
    else if (step < 0)
        c.l = int(int64_t(c.l) * (10000 + step) / 10000);

    int outR, outG, outB;
    if (c.s == 0) {
        outR = outG = outB = toByte(c.l);
    } else {
        // m2 and m1 are the upper and lower channel levels for this luminance and saturation. Red,
        // green and blue read them at the hue shifted by +80, 0 and -80.
        const int m2 = c.l <= kHls / 2 ? (c.l * (kHls + c.s) + kHls / 2) / kHls
                                       : c.l + c.s - (c.l * c.s + kHls / 2) / kHls;
        const int m1 = 2 * c.l - m2;
        outR = toByte(hueToChannel(m1, m2, c.h + kHls / 3));
        outG = toByte(hueToChannel(m1, m2, c.h));
        outB = toByte(hueToChannel(m1, m2, c.h - kHls / 3));
    }
    return uint32_t(outR) << 16 | uint32_t(outG) << 8 | uint32_t(outB);
}

QString rgbHex(uint32_t rgb)
{
    return QStringLiteral("%1").arg(rgb & 0xFFFFFF, 6, 16, QChar('0')).toUpper();
}

} // namespace sheet
