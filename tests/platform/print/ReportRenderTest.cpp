#include "platform/print/ReportRender.h"

#include <gtest/gtest.h>

// What a page prints is painted inside the margins kept: untouched when it
// is inside already; moved in, and scaled down when it is wider or taller
// than what the margins leave, the same for every page.
TEST(PrintRender, PagesArePaintedInsideTheMarginsKept)
{
    const QSize letter(12240, 15840), landscape(15840, 12240);
    const QMargins printable(kPrintableMargin, kPrintableMargin, kPrintableMargin, kPrintableMargin);
    const QMargins wide(720, 720, 720, 720);   // a printer that prints no closer than half an inch
    struct Case {
        const char* what;
        QRect content;
        QSize page;
        QMargins keep;
        bool moved;
    };
    const Case cases[] = {
        {"inside already", QRect(1440, 1440, 9000, 12000), letter, printable, false},
        {"inside a printer's wider margins", QRect(1000, 1000, 10000, 13000), letter, wide, false},
        {"too close to the right edge", QRect(840, 840, 14882, 10000), landscape, wide, true},
        {"wider than the paper leaves", QRect(200, 1440, 12000, 9000), letter, printable, true},
        {"taller than the paper leaves", QRect(1440, 100, 9000, 15700), letter, wide, true},
    };
    for (const Case& k : cases) {
        const QTransform t = ReportRender::fitToPaper(k.content, k.page, k.keep);
        EXPECT_EQ(!t.isIdentity(), k.moved) << k.what;
        const QRectF painted = t.mapRect(QRectF(k.content));
        const QRectF safe(k.keep.left(), k.keep.top(), k.page.width() - k.keep.left() - k.keep.right(),
                          k.page.height() - k.keep.top() - k.keep.bottom());
        EXPECT_TRUE(safe.adjusted(-0.01, -0.01, 0.01, 0.01).contains(painted)) << k.what;
        // Never stretched, never distorted.
        EXPECT_LE(t.m11(), 1.0) << k.what;
        EXPECT_DOUBLE_EQ(t.m11(), t.m22()) << k.what;
    }
}
