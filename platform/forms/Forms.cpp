/*
 * Helpers that build windows from twips designs. They cover unit and BGR colour conversion, dark
 * bands, buttons and window placement. Tag-driven enabling lets a form switch between browse and
 * edit mode. Event filters handle focus hints and leave-validation. Combos are filled from a
 * recordset and bound to it. The program icon is also drawn here.
 */
#include "Forms.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QFocusEvent>
#include "platform/db/Recordset.h"
#include <QEvent>
#include <QMdiArea>
#include <QPushButton>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QWidget>

// Example: at 96 dpi, 1440 twips give 96 px and 1500 give 100. The + 0.5 rounds non-negative
// values to the nearest pixel. With no screen, 96 dpi is assumed.
int twipsToPixels(int twips)
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInch() : 96.0;
    return int(twips * dpi / 1440.0 + 0.5);
}

// Each value is converted on its own, so the right edge can differ by a pixel from converting left
// + width.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

void setFormBackground(QWidget* w, unsigned bgr)
{
    // Without auto-fill, the palette's Window colour would not be painted.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, bgrColor(bgr));
    w->setPalette(pal);
}

void setupChildWindow(QWidget* w, const QString& name, const QString& caption, int widthTwips, int heightTwips)
{
    w->setObjectName(name);
    w->setWindowTitle(caption);
    w->setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    setFormBackground(w);
}

QPushButton* addButton(QWidget* parent, const QString& name, const QString& text, const QRect& place, const QString& tag)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    // With an empty tag no "tag" property is set, so setEditMode never touches the button.
    if (!tag.isEmpty())
        setTag(b, tag);
    return b;
}

namespace {
// Shared by both kinds of band; only the font differs.
QLabel* darkBand(QWidget* parent, const QString& text, const QRect& place, Qt::Alignment align, unsigned bgr)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(place);
    l->setAlignment(align);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, bgrColor(bgr));
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    return l;
}
} // namespace

QLabel* addTitleBand(QWidget* parent, const QString& text, const QRect& place, double points)
{
    QLabel* l = darkBand(parent, text, place, Qt::AlignCenter, 0x00515151);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    l->setFont(f);
    return l;
}

QLabel* addBand(QWidget* parent, const QString& text, const QRect& place, Qt::Alignment align, unsigned bgr)
{
    QLabel* l = darkBand(parent, text, place, align, bgr);
    // This starts from the font the label inherits, then makes it bold.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

void placeWindow(QWidget* w)
{
    QWidget* target = w;
    QSize area;
    // For an MDI child, the sub-window frame is moved and centred in the area's viewport.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        target = sub;
        if (sub->mdiArea())
            area = sub->mdiArea()->viewport()->size();
    } else if (w->parentWidget() && !w->isWindow()) {
        area = w->parentWidget()->size();
    }
    // When no parent area is known, the screen's available size is used, or 1024×768 with no
    // screen.
    if (!area.isValid()) {
        const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        area = s ? s->availableGeometry().size() : QSize(1024, 768);
    }
    // frameSize includes decorations only for a shown window; before that, the plain size is used.
    const QSize size = target->frameSize().isValid() && target->isVisible() ? target->frameSize() : target->size();
    const int left = std::max(0, (area.width() - size.width()) / 2);
    // Example: a 1000×800 area and a 400×300 window at 96 dpi give left 300 and top
    // (800−300−100)/2 = 200. Both are clamped at 0.
    const int top = std::max(0, (area.height() - size.height() - twipsToPixels(1500)) / 2);
    target->move(left, top);
}

void setTag(QWidget* control, const QString& tag) { control->setProperty("tag", tag); }

void setEditMode(QWidget* form, bool edit)
{
    // Searches all descendants; controls with other tags or none keep their state.
    for (QWidget* c : form->findChildren<QWidget*>()) {
        const QString tag = c->property("tag").toString();
        if (tag == QLatin1String("AE"))
            c->setEnabled(edit);
        else if (tag == QLatin1String("IE"))
            c->setEnabled(!edit);
    }
}

namespace {
class HintFilter : public QObject {
public:
    HintFilter(QObject* parent, QStatusBar* bar, QString hint) : QObject(parent), bar_(bar), hint_(std::move(hint)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (!bar_) return false;
        // FocusOut clears whatever message the bar shows, not only this hint.
        if (e->type() == QEvent::FocusIn) bar_->showMessage(hint_);
        else if (e->type() == QEvent::FocusOut) bar_->clearMessage();
        // Returns false, so the field still receives its focus events.
        return false;
    }

private:
    QPointer<QStatusBar> bar_;
    QString hint_;
};
} // namespace

void setFocusHint(QWidget* field, QStatusBar* bar, const QString& hint)
{
    field->installEventFilter(new HintFilter(field, bar, hint));
}

QColor bgrColor(unsigned value)
{
    // Example: 0x00FFE7E3 gives red 0xE3, green 0xE7 and blue 0xFF. The top byte is ignored.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

namespace {
class LeaveFilter : public QObject {
public:
    LeaveFilter(QObject* parent, std::function<void()> validate) : QObject(parent), validate_(std::move(validate)) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::FocusOut)
            return false;
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Switching windows or opening a popup does not count as leaving the field.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // The focus widget at this point is taken as the one the focus goes to; it may be null.
        QWidget* next = QApplication::focusWidget();
        // The field's own drop-down list is still the field.
        for (QWidget* w = next; w; w = w->parentWidget())
            if (w == watched)
                return false;
        // Only a property set explicitly to false skips the check; a control without it validates.
        if (next && next->property("causesValidation").isValid() && !next->property("causesValidation").toBool())
            return false;
        validate_();
        // The event is never consumed, so the focus change proceeds whatever validate_ does.
        return false;
    }

private:
    std::function<void()> validate_;
};
} // namespace

void onLeave(QWidget* field, std::function<void()> validate)
{
    field->installEventFilter(new LeaveFilter(field, std::move(validate)));
}

void setCausesValidation(QWidget* control, bool causes)
{
    control->setProperty("causesValidation", causes);
}

void fillDataCombo(QComboBox* combo, Recordset& rs, const QString& shownField, const QString& boundField)
{
    combo->clear();
    // A recordset whose State() is zero leaves the combo empty.
    if (!rs.State())
        return;
    // This walks the whole recordset and leaves its cursor at EOF.
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        combo->addItem(rs.text(shownField), rs.value(boundField));
    // After filling, no item is selected, so boundValue is null until the user picks one.
    combo->setCurrentIndex(-1);
}

QVariant boundValue(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? QVariant() : combo->currentData();
}

void setBoundValue(QComboBox* combo, const QVariant& value)
{
    for (int i = 0; i < combo->count(); ++i) {
        // Values are compared as trimmed strings, so 5 and "5 " match. The first matching item
        // wins, and an invalid value never matches.
        if (combo->itemData(i).toString().trimmed() == value.toString().trimmed() && value.isValid()) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}

// Override cursors stack; each object restores exactly the one it set.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

void notifyActivated(QWidget* window)
{
    // Windows without the invokable are skipped. A direct connection runs the call before this
    // returns.
    if (window && window->metaObject()->indexOfMethod("Form_Activate()") >= 0)
        QMetaObject::invokeMethod(window, "Form_Activate", Qt::DirectConnection);
}

QIcon programIcon()
{
    // Built once, on the first call; later calls return the same icon.
    static QIcon icon = [] {
        QIcon i;
        for (int size : {16, 24, 32, 48, 64, 128}) {
            QPixmap pm(size, size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            // The dark band of the windows' titles, the light background
            // below it and a white V.
            const QRectF r(0.5, 0.5, size - 1.0, size - 1.0);
            p.setPen(Qt::NoPen);
            p.setBrush(bgrColor(0x00515151));
            p.drawRoundedRect(r, size / 6.0, size / 6.0);
            p.setBrush(bgrColor(0x00FFE7E3));
            // A light bar near the bottom edge, under the letter.
            p.drawRect(QRectF(size * 0.12, size * 0.78, size * 0.76, size * 0.08));
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setBold(true);
            f.setPixelSize(int(size * 0.66));
            p.setFont(f);
            p.setPen(Qt::white);
            // The text box covers the top 82%, so the V sits above the bar.
            p.drawText(QRectF(0, 0, size, size * 0.82), Qt::AlignCenter, QStringLiteral("V"));
            p.end();
            i.addPixmap(pm);
        }
        return i;
    }();
    return icon;
}
