#pragma once
#include <QString>
#include <cstdint>

namespace sheet {

// The colour slots of a workbook theme, in the order the file format numbers them.
enum class ThemeColor { Dark1, Light1, Dark2, Light2, Accent1, Accent2, Accent3, Accent4, Accent5, Accent6 };

// 0xRRGGBB of a slot of the theme our .xlsx writer puts into every file (the
// Office 2007 theme that libxlsxwriter embeds: accent 1 is 4F81BD).
uint32_t writerThemeColor(ThemeColor slot);

// A colour lightened (tint > 0) or darkened (tint < 0) the way the spreadsheet
// applies a theme tint: on the luminance of its 0..240 hue-luminance-saturation
// form. Stored tints are whole-percent steps written as fractions over 32767
// (0.799981688894314 is 26213/32767, the 80 % step), and the spreadsheet's own palette comes
// out of the step, so the tint is taken to four decimals before it is applied.
uint32_t tintedColor(uint32_t rgb, double tint);

// "DCE6F1".
QString rgbHex(uint32_t rgb);

} // namespace sheet
