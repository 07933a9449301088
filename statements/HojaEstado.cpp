/*
 * Exports a statement's list to a workbook. FilasDe reads each row through the same field
 * declarations the grid uses, ArmaLibro writes those values under five title lines and a heading
 * row with the column formats, and ExportaAExcel hands the workbook over under a wait cursor,
 * showing any failure in a message box. ExportaLista chains these steps from a list and its grid
 * columns.
 */
#include "HojaEstado.h"

#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/sheet/HandOver.h"
#include "platform/sheet/SheetError.h"
#include "shell/Inicio.h"

namespace Estados {

QVector<FilaHoja> FilasDe(const Recordset& lista, const QVector<Campo>& campos)
{
    QVector<FilaHoja> filas;
    // A closed list yields no rows rather than an error.
    if (!lista.State())
        return filas;
    Recordset rs = lista;   // a copy of the rows: the list's own cursor stays
    filas.reserve(rs.RecordCount());
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        FilaHoja f;
        f.reserve(campos.size());
        for (const Campo& c : campos)
            f << Valor(rs, c);
        filas << f;
    }
    return filas;
}

QVector<Campo> CamposDe(const QVector<ColumnaGrid>& columnas)
{
    QVector<Campo> campos;
    campos.reserve(columnas.size());
    for (const ColumnaGrid& c : columnas)
        campos << c.campo;
    return campos;
}

namespace {
void escribe(sheet::Range celda, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return;
    const int t = v.metaType().id();
    if (t == qMetaTypeId<Money>())
        celda.setMoney(v.value<Money>());
    else if (t == QMetaType::QDate)
        celda.setDate(v.toDate());
    else if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong)
        celda.setInteger(v.toLongLong());
    else
        // Codes and document numbers keep what they are, leading zeros and
        // all: a text is never read as a number.
        celda.setText(v.toString());
}
} // namespace

sheet::Workbook ArmaLibro(const MarcoHoja& marco, const QVector<FilaHoja>& filas)
{
    sheet::Workbook libro;
    sheet::Worksheet& hoja = libro.sheet();
    // Data rows start at primeraFila, one sheet row per list row, column A holding the first
    // field; fila ends one past the last row written, which agregaAlFinal receives.
    int fila = marco.primeraFila;
    for (const FilaHoja& f : filas) {
        for (int c = 0; c < f.size(); ++c)
            escribe(hoja.cell(fila, c + 1), f[c]);
        ++fila;
    }
    // Headings sit on the row just above the data: a primeraFila of 7 puts them on row 6, just
    // under the title rows 1 to 5.
    const int filaEncabezados = marco.primeraFila - 1;
    for (int c = 0; c < marco.encabezados.size(); ++c)
        hoja.cell(filaEncabezados, c + 1).setText(marco.encabezados[c]);

    // The widths are fitted to the values as their formats show them
    // ("1,234,567.89", "5 de marzo de 2026"): fitted to the bare numbers, the
    // formatted amounts would not fit and show as "####".
    for (const auto& [columnas, formato] : marco.formatos)
        hoja.range(columnas).setNumberFormat(formato);
    hoja.range(1, 1, 1, marco.ultimaColumnaAjuste).entireColumns().autoFit();

    // The title lines are written after the autoFit, so their long texts do not widen column A.
    hoja.cell(1, 1).setText(DatosEmpresa.sNombreEmpresa);
    hoja.cell(2, 1).setText(marco.titulo);
    hoja.cell(3, 1).setText(kExpresadoEn);
    hoja.cell(4, 1).setText(marco.lineaA4);
    if (marco.agregaAlFinal)
        marco.agregaAlFinal(hoja, fila);

    hoja.range(QStringLiteral("A1:A5")).setBold();
    if (!marco.encabezados.isEmpty())
        hoja.range(filaEncabezados, 1, filaEncabezados, int(marco.encabezados.size())).setBold();
    // Rows 1 to 5 are centred across ultimaColumnaUnion columns; merging is skipped when that
    // width is a single column.
    for (int r = 1; r <= 5; ++r) {
        sheet::Range titulo = hoja.range(r, 1, r, marco.ultimaColumnaUnion);
        titulo.setHorizontalAlignment(sheet::HAlign::Center);
        if (marco.ultimaColumnaUnion > 1)
            titulo.merge();
    }
    return libro;
}

QString ExportaAExcel(const MarcoHoja& marco, const std::optional<QVector<FilaHoja>>& filas)
{
    QString error;
    QString ruta;
    {
        WaitCursor reloj;
        // An absent row set is reported as kSinLista instead of producing an empty workbook.
        if (!filas) {
            error = kSinLista;
        } else {
            try {
                ruta = sheet::handOver(ArmaLibro(marco, *filas), marco.nombreLibro);
            } catch (const sheet::SheetError& e) {
                error = e.description();
            }
        }
    }
    // The wait cursor has ended with the block above, so the message box shows with the normal
    // cursor.
    if (!error.isEmpty())
        MsgBox(error);
    // An empty path tells the caller that nothing was handed over.
    return ruta;
}

QString ExportaLista(const MarcoHoja& marco, const Recordset& lista, const QVector<ColumnaGrid>& columnas)
{
    std::optional<QVector<FilaHoja>> filas;
    // A closed list leaves filas absent, which ExportaAExcel turns into the kSinLista message; a
    // database error while reading is shown here, and nothing is exported.
    try {
        if (lista.State())
            filas = FilasDe(lista, CamposDe(columnas));
    } catch (const DbError& e) {
        MsgBox(e.description());
        return {};
    }
    return ExportaAExcel(marco, filas);
}

} // namespace Estados
