#include "GridEstado.h"

#include "platform/db/Recordset.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"

#include <QFont>
#include <QHeaderView>
#include <QTableWidget>

namespace Estados {

namespace {
// Money columns as wide as the widest total and the widest amount they
// hold; the name column takes the rest.
void AjustaColumnas(QTableWidget* grid, const QVector<ColumnaGrid>& columnas)
{
    QVector<int> dinero;
    int resto = -1;
    for (int i = 0; i < columnas.size(); ++i) {
        if (columnas[i].campo.tipo == Dato::Dinero)
            dinero << i;
        if (columnas[i].ocupaResto)
            resto = i;
    }
    fitAmountColumns(grid, dinero, resto, Amounts::kWidestTotal);
}
} // namespace

QVariant Valor(const Recordset& rs, const Campo& campo)
{
    if (rs.isNull(campo.nombre))
        return QVariant();
    switch (campo.tipo) {
    case Dato::Dinero:
        return QVariant::fromValue(rs.money(campo.nombre));
    case Dato::Fecha: {
        const QDate d = rs.date(campo.nombre);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case Dato::Entero:
        return QVariant(qlonglong(rs.integer(campo.nombre)));
    case Dato::Texto:
        break;
    }
    return rs.text(campo.nombre);
}

QString TextoCelda(const QVariant& valor, const QString& mascara)
{
    if (!valor.isValid() || valor.isNull())
        return QString();
    if (valor.metaType().id() == qMetaTypeId<Money>())
        return valor.value<Money>().format(mascara.isEmpty() ? QStringLiteral("#,##0.00") : mascara);
    if (valor.metaType().id() == QMetaType::QDate)
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return valor.toString();
}

void FormateaGrid(QTableWidget* grid, const QVector<ColumnaGrid>& columnas)
{
    grid->setRowCount(0);
    grid->setColumnCount(int(columnas.size()));
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The columns' widths were designed for a small face; the grid's text
    // is kept at that size so that codes, dates and amounts fit them.
    QFont letra = grid->font();
    letra.setPointSizeF(8);
    grid->setFont(letra);
    grid->horizontalHeader()->setFont(letra);
    grid->verticalHeader()->setDefaultSectionSize(twipsToPixels(255));
    QStringList titulos;
    for (const ColumnaGrid& c : columnas)
        titulos << c.titulo;
    grid->setHorizontalHeaderLabels(titulos);
    for (int i = 0; i < columnas.size(); ++i) {
        grid->setColumnWidth(i, twipsToPixels(columnas[i].anchoTwips));
        if (columnas[i].campo.tipo == Dato::Dinero)
            grid->horizontalHeaderItem(i)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    AjustaColumnas(grid, columnas);
}

void LlenaGrid(QTableWidget* grid, const QVector<ColumnaGrid>& columnas, const Recordset& lista)
{
    grid->setRowCount(0);
    if (!lista.State())
        return;
    Recordset rs = lista;   // a copy of the rows: the list's own cursor stays
    grid->setRowCount(rs.RecordCount());
    int fila = 0;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext(), ++fila) {
        for (int c = 0; c < columnas.size(); ++c) {
            const ColumnaGrid& col = columnas[c];
            auto* item = new QTableWidgetItem(TextoCelda(Valor(rs, col.campo), col.mascara));
            if (col.campo.tipo == Dato::Dinero || col.campo.tipo == Dato::Entero)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(fila, c, item);
        }
    }
    AjustaColumnas(grid, columnas);
    // A name or description wider than its column goes on over more lines
    // of its row, which grows for them.
    growRowsForLongTexts(grid);
}

} // namespace Estados
