#include "Forms.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QWidget>

int twipsToPixels(int twips)
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInch() : 96.0;
    return int(twips * dpi / 1440.0 + 0.5);
}

void placeWindow(QWidget* w)
{
    QWidget* target = w;
    QSize area;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        target = sub;
        if (sub->mdiArea())
            area = sub->mdiArea()->viewport()->size();
    } else if (w->parentWidget() && !w->isWindow()) {
        area = w->parentWidget()->size();
    }
    if (!area.isValid()) {
        const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        area = s ? s->availableGeometry().size() : QSize(1024, 768);
    }
    const QSize size = target->frameSize().isValid() && target->isVisible() ? target->frameSize() : target->size();
    const int left = std::max(0, (area.width() - size.width()) / 2);
    const int top = std::max(0, (area.height() - size.height() - twipsToPixels(1500)) / 2);
    target->move(left, top);
}

void setTag(QWidget* control, const QString& tag) { control->setProperty("tag", tag); }

void setEditMode(QWidget* form, bool edit)
{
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
        if (e->type() == QEvent::FocusIn) bar_->showMessage(hint_);
        else if (e->type() == QEvent::FocusOut) bar_->clearMessage();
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
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
