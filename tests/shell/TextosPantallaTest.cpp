// Every window shows its texts whole at the default font: no label,
// heading, button or short box narrower than what it holds.
#include "DbFixture.h"

#include "platform/db/Money.h"

#include "platform/forms/WindowRegistry.h"
#include "platform/print/ReportPreview.h"
#include "shell/Inicio.h"
#include "shell/Ventanas.h"
#include "shell/frmLogon.h"
#include "shell/frmMDI.h"
#include "shell/frmSplashVELKO.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QTest>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

namespace {

QString plain(QString text)
{
    if (Qt::mightBeRichText(text)) {
        QTextDocument d;
        d.setHtml(text);
        text = d.toPlainText();
    }
    // A mnemonic's ampersand is not shown.
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove('&');
    text.replace(QChar(1), QChar('&'));
    return text;
}

int widest(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split('\n'))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// What a cell's text needs, measured as the view's style lays an item out
// (a size the program gave the cell left aside); or what another text would
// need in its place.
class Mide : public QStyledItemDelegate {
public:
    QSize necesita(QStyleOptionViewItem opt, const QModelIndex& index, const QString* otro = nullptr) const
    {
        initStyleOption(&opt, index);
        if (otro)
            opt.text = *otro;
        const QWidget* w = opt.widget;
        return (w ? w->style() : QApplication::style())->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), w);
    }
};

// What of the window does not show its whole text: "widget: text (needs n,
// has m pixels)".
QStringList cutTexts(QWidget* window)
{
    QStringList faults;
    auto fault = [&](QWidget* w, const QString& what, int need, int have) {
        faults << QStringLiteral("%1 \"%2\" needs %3, has %4").arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(), what).arg(need).arg(have);
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->width() <= 0)
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString text = plain(l->text());
            if (text.trimmed().isEmpty() || l->wordWrap() || !l->pixmap().isNull())
                continue;
            const int indent = l->indent() > 0 ? l->indent() : 0;
            const int have = l->contentsRect().width() - 2 * l->margin() - indent;
            const int need = widest(l->fontMetrics(), text.trimmed());
            if (need > have)
                fault(l, text, need, have);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            const QString text = plain(b->text());
            if (text.trimmed().isEmpty())
                continue;
            if (auto* t = qobject_cast<QToolButton*>(b); t && t->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;   // its text is its tip
            int need = widest(b->fontMetrics(), text.trimmed());
            auto* tool = qobject_cast<QToolButton*>(b);
            if (!b->icon().isNull() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon))
                need += b->iconSize().width() + 4;
            // The room the style leaves the text inside the button's frame,
            // beside a check box's or option's indicator.
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            opt.icon = b->icon();
            opt.iconSize = b->iconSize();
            QStyle::SubElement room = QStyle::SE_PushButtonContents;
            if (qobject_cast<QCheckBox*>(b))
                room = QStyle::SE_CheckBoxContents;
            else if (qobject_cast<QRadioButton*>(b))
                room = QStyle::SE_RadioButtonContents;
            // A tool button draws its text inside its frame, 3 pixels a side.
            const int have = tool ? b->width() - 6 : b->style()->subElementRect(room, &opt, b).width();
            if (need > have)
                fault(b, text, need, have);
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            if (!h->model())
                continue;
            const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int i = 0; i < h->count(); ++i) {
                if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
                    continue;
                const QString text = h->model()->headerData(i, h->orientation(), Qt::DisplayRole).toString();
                if (text.trimmed().isEmpty())
                    continue;
                QFont f = h->font();
                const QVariant hf = h->model()->headerData(i, h->orientation(), Qt::FontRole);
                if (hf.isValid())
                    f = hf.value<QFont>();
                const int need = widest(QFontMetrics(f), text.trimmed()) + 2 * margin;
                int have = h->orientation() == Qt::Horizontal ? h->sectionSize(i) : h->width();
                // A heading the list's edge cuts shows only what is inside.
                if (h->orientation() == Qt::Horizontal) {
                    const int from = h->sectionViewportPosition(i);
                    if (from >= h->viewport()->width())
                        continue;   // beyond the edge: scrolled to, it shows whole
                    have = std::min(from + h->sectionSize(i), h->viewport()->width()) - std::max(from, 0);
                }
                if (need > have)
                    fault(h, text, need, have);
            }
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
            // The cells of the rows it shows, each whole in what its column
            // shows of it (a cut one ends in "...").
            const QAbstractItemModel* model = v->model();
            if (!model)
                continue;
            auto* table = qobject_cast<QTableView*>(v);
            auto* tree = qobject_cast<QTreeView*>(v);
            if (!table && !tree)
                continue;
            const QHeaderView* header = table ? table->horizontalHeader() : tree->header();
            const QRect shown = v->viewport()->rect();
            for (int row = 0; row < model->rowCount(); ++row)
                for (int col = 0; col < model->columnCount(); ++col) {
                    const QModelIndex index = model->index(row, col);
                    const QString text = index.data(Qt::DisplayRole).toString();
                    if (text.trimmed().isEmpty() || header->isSectionHidden(col) || header->sectionSize(col) <= 0)
                        continue;
                    const QRect cell = v->visualRect(index);
                    if (!cell.isValid() || !shown.intersects(cell) || cell.left() >= shown.right())
                        continue;
                    if (index.data(Qt::CheckStateRole).isValid() || index.data(Qt::DecorationRole).isValid())
                        continue;
                    // A view that wraps shows a long text on more lines of
                    // its row: it must then fit the row's height.
                    const bool wraps = table ? table->wordWrap() : tree->wordWrap();
                    QStyleOptionViewItem opt;
                    opt.initFrom(v);
                    opt.widget = v;
                    opt.font = v->font();
                    opt.rect = cell;
                    opt.features = QStyleOptionViewItem::HasDisplay;
                    if (wraps)
                        opt.features |= QStyleOptionViewItem::WrapText;
                    const QSize hint = Mide().necesita(opt, index);
                    const int have = std::min(cell.right(), shown.right()) - std::max(cell.left(), shown.left()) + 1;
                    const QString what = QStringLiteral("row %1, column %2: %3").arg(row).arg(col).arg(text);
                    if (hint.width() > have)
                        fault(v, what, hint.width(), have);
                    else if (wraps && hint.height() > cell.height())
                        fault(v, what + QStringLiteral(" (height)"), hint.height(), cell.height());
                }
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            // A title may run a fill of colons or blanks out at the frame's
            // edge; its words must show.
            QString text = plain(g->title());
            while (text.endsWith(':') || text.endsWith(' '))
                text.chop(1);
            if (text.trimmed().isEmpty())
                continue;
            const int need = widest(g->fontMetrics(), text) + 16;
            if (need > g->width())
                fault(g, text, need, g->width());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // What it shows, and a short box (a date, a number, an identity
            // of 13 digits and more) as much as it takes.
            QString sample = e->displayText();
            if (e->maxLength() == 10)
                sample = QStringLiteral("00/00/0000");
            else if (e->maxLength() <= 16 && e->echoMode() == QLineEdit::Normal && e->maxLength() > sample.size())
                sample = QString(e->maxLength(), QChar('0'));
            if (sample.isEmpty())
                continue;
            QStyleOptionFrame opt;
            opt.initFrom(e);
            opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
            const QRect inside = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
            const QMargins m = e->textMargins();
            const int have = inside.width() - m.left() - m.right() - 4;   // the box's own side margins
            const int need = e->fontMetrics().horizontalAdvance(sample);
            if (need > have)
                fault(e, sample, need, have);
        }
    }
    return faults;
}

// The demo book's rows shown as a user brings them up: the first entry of
// every list picked (an entry of the journal with its lines, the stored
// petty-cash count with its vouchers, a loan with its payments, a year of
// the asset inventory), and the movements and balance of an account of the
// year asked for.
void muestraFilas(QWidget* window)
{
    for (QTreeView* list : window->findChildren<QTreeView*>()) {
        if (!list->isVisibleTo(window) || !list->model() || list->model()->rowCount() == 0)
            continue;
        const QModelIndex first = list->model()->index(0, 0);
        list->scrollTo(first);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(first).center());
        QApplication::processEvents();
    }
    auto* cuenta = window->findChild<QLineEdit*>(QStringLiteral("txtCuenta"));
    auto* ok = window->findChild<QPushButton*>(QStringLiteral("cmdOk"));
    if (cuenta && ok && cuenta->isEnabled() && !window->findChild<QComboBox*>()) {
        const int year = QDate::currentDate().year();
        cuenta->setText(QStringLiteral("111"));
        for (const auto& [nombre, dia] : {std::pair{"txtFecha1", "01/01/"}, std::pair{"txtFecha2", "31/12/"}})
            if (auto* f = window->findChild<QLineEdit*>(QLatin1String(nombre)))
                f->setText(QLatin1String(dia) + QString::number(year));
        ok->click();
        QApplication::processEvents();
    }
    // As the user sees it: the views lay out their rows, and show or hide
    // their scroll bars, once the events that filled them are done.
    QApplication::processEvents();
}

// The user's book of large figures, on the demo: three accounts of 50
// characters (levels 2, 3 and 5); the month's first entry (moved to its
// first day) carrying 999,999,999,999.99, -9,999,999,999,999.99 and
// 1,234,567.89 on seven lines, three of them on a 50-character account,
// more than its grid shows at once (a vertical scroll bar beside them); the
// second ten lines of
// 9,999,999,999,999.99 a side (month totals near 10^14) and one of
// -9,999,999,999,999.99 that leaves it unbalanced; the petty-cash count
// with 1,999 notes of 500 (999,500.00), a fund of 1,250,000 and vouchers of
// 999,999,999,999.99 and 1,234,567.89; the loan of 99,999,999,999.99 with a
// payment of 999,999,999,999.99; and an asset of 9,999,999,999,999.99.
void cifrasGrandes(Connection& c)
{
    auto dinero = [](const char* t) { return QVariant::fromValue(*Money::parse(QLatin1String(t))); };
    const std::pair<const char*, const char*> nombres[] = {
        {"11", "ACTIVO CORRIENTE DE LA MUNICIPALIDAD Y DE SU FONDO"},
        {"111", "CAJA Y BANCOS DE LA TESORERIA MUNICIPAL DEL CENTRO"},
        {"11100201", "BANCO UNO CUENTA DE CHEQUES PARA PAGO DE PLANILLAS"},
    };
    for (const auto& [cuenta, nombre] : nombres) {
        ASSERT_EQ(QString::fromLatin1(nombre).size(), 50);
        c.ExecuteAction(QStringLiteral("UPDATE Catalogo SET NombreCta = ? WHERE CtaContable = ?"),
                        {QString::fromLatin1(nombre), QString::fromLatin1(cuenta)});
    }
    auto lineas = [&](const char* documento, const std::vector<std::array<const char*, 3>>& filas) {
        const QVariant seq = c.scalar(QStringLiteral("SELECT PartSequencial FROM Partida WHERE NumDocumento = ?"),
                                      {QString::fromLatin1(documento)});
        ASSERT_TRUE(seq.isValid()) << documento;
        c.ExecuteAction(QStringLiteral("DELETE FROM Transaccion WHERE PartSequencial = ?"), {seq});
        for (const auto& [cuenta, debito, credito] : filas)
            c.ExecuteAction(QStringLiteral("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                           "VALUES (?, ?, ?, ?)"),
                            {seq, QString::fromLatin1(cuenta), dinero(debito), dinero(credito)});
    };
    // The first entry of the month, so that the journal window shows it first.
    c.ExecuteAction(QStringLiteral("UPDATE Partida SET FechaPartida = (SELECT MesActivoInicio FROM ParametroCont) "
                                   "WHERE NumDocumento = 'PD-001'"));
    lineas("PD-001", {{"51100101", "999999999999.99", "0"},
                      {"11100201", "0", "999999999999.99"},
                      {"11100101", "-9999999999999.99", "0"},
                      {"42100101", "0", "-9999999999999.99"},
                      {"11100202", "2469135.78", "0"},
                      {"11100201", "0", "1234567.89"},
                      {"11100201", "0", "1234567.89"}});
    std::vector<std::array<const char*, 3>> grandes;
    for (int i = 0; i < 10; ++i) {
        grandes.push_back({"11100101", "9999999999999.99", "0"});
        grandes.push_back({"42100101", "0", "9999999999999.99"});
    }
    // Short of its credits by a line, for the review of unbalanced entries.
    grandes.push_back({"11100101", "-9999999999999.99", "0"});
    lineas("PD-002", grandes);

    c.ExecuteAction(QStringLiteral("UPDATE CCH_Generales SET Disponibilidad = ?"), {dinero("1250000")});
    c.ExecuteAction(QStringLiteral("UPDATE CCH_Billetes SET Cantidad = 1999 WHERE Denominacion = ?"), {dinero("500")});
    c.ExecuteAction(QStringLiteral("UPDATE CCH_Gastos SET Valor = ? WHERE Factura = 'F-0012'"), {dinero("999999999999.99")});
    c.ExecuteAction(QStringLiteral("UPDATE CCH_Gastos SET Valor = ? WHERE Factura = 'R-0087'"), {dinero("1234567.89")});

    c.ExecuteAction(QStringLiteral("UPDATE CTrl_FinGenerales SET MontoFin = ?, MontoDes = ?"),
                    {dinero("99999999999.99"), dinero("9999999999999.99")});
    c.ExecuteAction(QStringLiteral("UPDATE MovPresEgDet SET AmpliaPresEg = ? WHERE SeqMovPresEg = 702"),
                    {dinero("999999999999.99")});
    c.ExecuteAction(QStringLiteral("UPDATE Inventario SET ValorUnitario = ?"), {dinero("9999999999999.99")});
}

// The widest line an amount column holds (fifteen significant digits with
// cents) and the widest total a box shows: a total is money, at most
// 999,999,999,999,999.9999, shown with two decimals (rounding it never goes
// past the range).
const QString kLineaMayor = QStringLiteral("-9,999,999,999,999.99");
const QString kTotalMayor = QStringLiteral("-999,999,999,999,999.99");

// The boxes that show an amount, by window: each must show one, grouped by
// thousands, with room for the widest total.
const QMap<QString, QStringList>& cajasDeImporte()
{
    static const QMap<QString, QStringList> cajas = {
        {QStringLiteral("frmPartida"), {QStringLiteral("lblTotal1"), QStringLiteral("lblTotal2")}},
        {QStringLiteral("frmBalComprob"), {QStringLiteral("txtDebitos"), QStringLiteral("txtCreditos")}},
        {QStringLiteral("frmBalGerAcum"), {QStringLiteral("lblActivos"), QStringLiteral("lblPasivosCapital")}},
        {QStringLiteral("frmEstResAcum"), {QStringLiteral("lblSaldo")}},
        {QStringLiteral("frmTransCuenta"),
         {QStringLiteral("lblSaldoAnterior"), QStringLiteral("lblDebitos"), QStringLiteral("lblCreditos"),
          QStringLiteral("lblMovimiento"), QStringLiteral("lblSaldo")}},
        {QStringLiteral("frmConsultaSaldo"),
         {QStringLiteral("lblSaldoAnterior"), QStringLiteral("lblDebitos"), QStringLiteral("lblCreditos"),
          QStringLiteral("lblSaldoActual")}},
        {QStringLiteral("FrmCTrlDG"), {QStringLiteral("TxtMontoFin"), QStringLiteral("TxtMontoDes")}},
        {QStringLiteral("FrmCajaChica"),
         {QStringLiteral("Val500"), QStringLiteral("SumEfec"), QStringLiteral("SumCheques"), QStringLiteral("SumTotal"),
          QStringLiteral("SumDispo"), QStringLiteral("SumDif"), QStringLiteral("SumChk"), QStringLiteral("TxtSobrante")}},
    };
    return cajas;
}

// What of the window's amounts is cut, elided, broken over lines, not
// grouped by thousands or left-aligned in a grid, or where a column has no
// room for the widest line or a box the program fills (a named one) for the
// widest total: "widget: text (why)".
QStringList amountFaults(QWidget* window, const QString& name)
{
    // An amount (two decimals, or four), and the same grouped by thousands.
    static const QRegularExpression cifra(QStringLiteral("^\\(?-?[0-9,]*[0-9]\\.([0-9]{2}|[0-9]{4})\\)?$"));
    static const QRegularExpression agrupada(QStringLiteral("^\\(?-?[0-9]{1,3}(,[0-9]{3})*\\.[0-9]{2,4}\\)?$"));
    QStringList faults;
    auto nombre = [](QWidget* w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    };
    // The room a label or a line edit gives its text.
    auto room = [](QWidget* w) {
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->contentsRect().width() - 2 * l->margin() - std::max(l->indent(), 0);
        auto* e = static_cast<QLineEdit*>(w);
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QRect inside = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        return inside.width() - e->textMargins().left() - e->textMargins().right() - 4;
    };
    auto box = [&](QWidget* w, const QString& text) {
        const int need = w->fontMetrics().horizontalAdvance(text);
        const int have = room(w);
        if (need > have)
            faults << QStringLiteral("%1 \"%2\" needs %3, has %4").arg(nombre(w), text).arg(need).arg(have);
    };
    const QStringList named = cajasDeImporte().value(name);
    for (const QString& n : named) {
        auto* w = window->findChild<QWidget*>(n);
        if (!w || !w->isVisibleTo(window)) {
            faults << n + QStringLiteral(" not shown");
            continue;
        }
        const QString text = qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text().trimmed()
                                                     : static_cast<QLineEdit*>(w)->displayText().trimmed();
        if (!agrupada.match(text).hasMatch())
            faults << QStringLiteral("%1 \"%2\" (no grouped amount)").arg(n, text);
    }
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->width() <= 0)
            continue;
        if (qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w)) {
            const QString text = qobject_cast<QLabel*>(w) ? plain(static_cast<QLabel*>(w)->text()).trimmed()
                                                         : static_cast<QLineEdit*>(w)->displayText().trimmed();
            if (!named.contains(w->objectName()) && !cifra.match(text).hasMatch())
                continue;
            if (cifra.match(text).hasMatch() && !agrupada.match(text).hasMatch())
                faults << QStringLiteral("%1 \"%2\" (not grouped)").arg(nombre(w), text);
            const Qt::Alignment align = qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->alignment()
                                                                 : static_cast<QLineEdit*>(w)->alignment();
            if (!(align & Qt::AlignRight))
                faults << QStringLiteral("%1 \"%2\" (not right-aligned)").arg(nombre(w), text);
            box(w, text);
            if (!w->objectName().isEmpty())
                box(w, kTotalMayor);
            continue;
        }
        auto* v = qobject_cast<QAbstractItemView*>(w);
        auto* table = qobject_cast<QTableView*>(w);
        auto* tree = qobject_cast<QTreeView*>(w);
        if (!v || !v->model() || (!table && !tree))
            continue;
        const QHeaderView* header = table ? table->horizontalHeader() : tree->header();
        const QAbstractItemModel* model = v->model();
        QSet<int> measured;
        for (int row = 0; row < model->rowCount(); ++row)
            for (int col = 0; col < model->columnCount(); ++col) {
                const QModelIndex index = model->index(row, col);
                const QString text = index.data(Qt::DisplayRole).toString().trimmed();
                if (header->isSectionHidden(col) || !cifra.match(text).hasMatch())
                    continue;
                const QString where = QStringLiteral("%1 row %2, column %3: \"%4\"").arg(nombre(w)).arg(row).arg(col).arg(text);
                if (!agrupada.match(text).hasMatch())
                    faults << where + QStringLiteral(" (not grouped)");
                const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
                if (!(align & Qt::AlignRight))
                    faults << where + QStringLiteral(" (not right-aligned)");
                // On one line of its column, and the column has room for the
                // widest line.
                QStyleOptionViewItem opt;
                opt.initFrom(v);
                opt.widget = v;
                opt.font = v->font();
                opt.rect = v->visualRect(index);
                opt.features = QStyleOptionViewItem::HasDisplay;
                // What of the column shows: in a grid that does not
                // scroll across, no more than its viewport holds beside a
                // vertical scroll bar.
                int have = header->sectionSize(col);
                if (!v->horizontalScrollBar()->isVisibleTo(v))
                    have = std::min(have, v->viewport()->width() - header->sectionPosition(col));
                const int need = Mide().necesita(opt, index).width();
                if (need > have)
                    faults << where + QStringLiteral(" needs %1, has %2").arg(need).arg(have);
                if (!measured.contains(col)) {
                    measured.insert(col);
                    const int widest = Mide().necesita(opt, index, &kLineaMayor).width();
                    if (widest > have)
                        faults << where + QStringLiteral(" (column: %1 needs %2, has %3)").arg(kLineaMayor).arg(widest).arg(have);
                }
            }
    }
    return faults;
}

} // namespace

class ScreenTextsDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate::currentDate());
        ReportPreview::setHost([this](QWidget* w) { extra << w; });
        registerWindows();
        mdi = new frmMDI;
        mdi->applyLevel(1);
        mdi->show();
        QApplication::setActiveWindow(mdi);
    }
    void TearDown() override
    {
        qDeleteAll(extra);
        ReportPreview::setHost(nullptr);
        delete mdi;
        QApplication::closeAllWindows();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }
    // Opens every window the menus open, checks its texts as it first shows
    // and with the rows brought up, and hands it, rows shown, to `revisa`.
    void recorreVentanas(const std::function<void(const QString& name, QWidget* w)>& revisa)
    {
        WindowRegistry& r = WindowRegistry::instance();
        int walked = 0;
        const QStringList names = r.names();
        for (const QString& name : names) {
            QPointer<QWidget> w = r.show(name);
            QApplication::processEvents();
            if (!w)
                continue;   // it closed itself on opening (nothing to do on the demo)
            ++walked;
            EXPECT_EQ(cutTexts(w), QStringList()) << name.toStdString();
            boxes.clear();
            muestraFilas(w);
            if (!w)
                continue;   // it closed itself once its opening was done (nothing to do on the demo)
            EXPECT_EQ(cutTexts(w), QStringList()) << name.toStdString() << " with the demo rows";
            EXPECT_TRUE(boxes.shown().isEmpty()) << name.toStdString() << " " << boxes.texts().join('|').toStdString();
            revisa(name, w);
            // With VELKO_SCREEN_DIR set, each window is kept as a picture to look at.
            if (const QString keep = qEnvironmentVariable("VELKO_SCREEN_DIR"); !keep.isEmpty())
                w->grab().save(QDir(keep).filePath(name + ".png"));
            closeChildWindow(w);
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_GE(walked, names.size() - 6) << "windows that close themselves on the demo";
    }

    QPointer<frmMDI> mdi;
    QList<QPointer<QWidget>> extra;
};

// Every window the menus open, as it first shows, the main window, the
// login and the splash.
TEST_F(ScreenTextsDb, EveryWindowShowsItsTextsWhole)
{
    EXPECT_EQ(cutTexts(mdi), QStringList()) << "frmMDI";
    {
        frmLogon logon;
        logon.show();
        EXPECT_EQ(cutTexts(&logon), QStringList()) << "frmLogon";
        frmSplashVELKO splash(mdi);
        splash.show();
        EXPECT_EQ(cutTexts(&splash), QStringList()) << "frmSplashVELKO";
    }
    recorreVentanas([](const QString&, QWidget*) {});
}

// The same walk over a book of large figures, the kind a municipality's
// ledger reaches: names of 50 characters, lines of -9,999,999,999,999.99
// and 999,999,999,999.99, a petty-cash count, a loan and an inventory in
// the hundreds of thousands to trillions. Every amount shows whole, grouped
// by thousands, right-aligned in its grid, with room for the widest line in
// its column and the widest total in its box.
TEST_F(ScreenTextsDb, EveryAmountShowsWholeWithLargeFigures)
{
    cifrasGrandes(con());
    // The year in process, as the main window's load leaves it: the review
    // of unbalanced entries lists that year's.
    const QScopedValueRollback anio(PeriodoActivo.iAnioActivo,
                                    qint16(con().scalar("SELECT MesActivoInicio FROM ParametroCont").toDate().year()));
    recorreVentanas([](const QString& name, QWidget* w) {
        EXPECT_EQ(amountFaults(w, name), QStringList()) << name.toStdString() << " with the large figures";
    });
}
