#include "Amounts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace Amounts {

int boxWidthFor(const QWidget* box, const QString& text)
{
    // A style sheet's face and padding count once it is applied.
    const_cast<QWidget*>(box)->ensurePolished();
    const int advance = box->fontMetrics().horizontalAdvance(text);
    if (const auto* l = qobject_cast<const QLabel*>(box)) {
        // What the frame, the style sheet's padding and the margins take.
        const int around = l->width() - l->contentsRect().width();
        return advance + around + 2 * l->margin() + std::max(l->indent(), 0);
    }
    if (const auto* e = qobject_cast<const QLineEdit*>(box)) {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QRect inside = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        const QMargins m = e->textMargins();
        // The line edit keeps two pixels a side inside its contents.
        return advance + (e->width() - inside.width()) + m.left() + m.right() + 4;
    }
    return advance;
}

void fitAmountBox(QWidget* box, const QString& widest)
{
    const int need = boxWidthFor(box, widest);
    if (need <= box->width())
        return;
    const QRect r = box->geometry();
    box->setGeometry(r.right() + 1 - need, r.top(), need, r.height());
}

} // namespace Amounts
