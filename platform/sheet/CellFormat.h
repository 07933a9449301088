#pragma once
#include "ThemeColors.h"

#include <QString>
#include <optional>

namespace sheet {

enum class HAlign { General, Left, Center, Right };

// A solid fill in a theme colour with a tint, resolved to RGB under the
// theme of the file when it is written.
struct Fill {
    ThemeColor color = ThemeColor::Accent1;
    double tint = 0.0;
    uint32_t rgb() const { return tintedColor(writerThemeColor(color), tint); }
    bool operator==(const Fill&) const = default;
};

// The light shading of the report workbooks: theme accent 1 lightened by the
// tint the spreadsheet stores for its "lighter 80 %" step.
inline constexpr double kShadeTint = 0.799981688894314;
inline Fill shadeFill() { return Fill{ThemeColor::Accent1, kShadeTint}; }

inline const QString kGeneralFormat = QStringLiteral("General");
inline const QString kTextFormat = QStringLiteral("@");

// The format a cell ends up with, after every call that touched it or its
// column. Borders are thin continuous lines in the automatic colour.
struct CellFormat {
    bool bold = false;
    HAlign horizontal = HAlign::General;
    bool wrap = false;   // long text goes on over more lines of its cell
    QString numberFormat = kGeneralFormat;
    std::optional<Fill> fill;
    bool borderLeft = false;
    bool borderTop = false;
    bool borderRight = false;
    bool borderBottom = false;

    bool operator==(const CellFormat&) const = default;
};

} // namespace sheet
