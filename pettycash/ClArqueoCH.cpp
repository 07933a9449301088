#include "ClArqueoCH.h"

#include "Arqueos.h"
#include "CifrasCaja.h"
#include "excel/Inicio.h"
#include "platform/sheet/HandOver.h"
#include "platform/sheet/NumberFormat.h"
#include "shell/Alcaldia.h"
#include "shell/DeConta.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

using sheet::HAlign;

namespace {
const QStringList kCamposGenerales = {
    QStringLiteral("Fecha"), QStringLiteral("Hora"), QStringLiteral("Responsable"), QStringLiteral("IdResponsable"),
    QStringLiteral("NombreEmpleado"), QStringLiteral("IdEmpleado"), QStringLiteral("Testigos"),
    QStringLiteral("CodUsuario"), QStringLiteral("Disponibilidad")};
const QStringList kCamposBilletes = {QStringLiteral("Cantidad"), QStringLiteral("Denominacion"),
                                     QStringLiteral("IdGeneralesB")};
const QStringList kCamposGastos = {QStringLiteral("Fecha"), QStringLiteral("Factura"), QStringLiteral("DescGasto"),
                                   QStringLiteral("Valor"), QStringLiteral("IdGeneralesCH")};

void crea(Recordset& rs, const QStringList& campos)
{
    rs = Recordset();
    for (const QString& c : campos)
        rs.appendField(c);
    rs.OpenInMemory();
}

// Every row of the source, the named fields copied unchanged, in the order
// the server gave them.
void copia(Recordset& fuente, Recordset& destino, const QStringList& campos)
{
    for (fuente.MoveFirst(); !fuente.isEOF(); fuente.MoveNext()) {
        destino.AddNew();
        for (const QString& c : campos)
            destino.setValue(c, fuente.value(c));
        destino.Update();
    }
}

constexpr int kPrimeraFilaBilletes = 10;
constexpr int kUltimaFilaCaja = 24;   // last row of the fixed voucher box
constexpr int kFilaTotalFija = 25;

// Every amount of the sheet: the sums, the fund, the difference, the
// vouchers and their total, the surplus and the shortage.
const QString kImporteHoja = QStringLiteral("#,##0.00");
// The height of one line of the default font, in points.
constexpr double kAltoLinea = 15.0;

// The lines a text takes wrapped in a width (characters of the default
// font): its own line breaks, then word by word as the spreadsheet breaks it.
int lineasDe(const QString& texto, double ancho, bool negrita)
{
    int lineas = 0;
    for (const QString& parrafo : texto.split(QLatin1Char('\n'))) {
        QString linea;
        int n = 1;
        for (const QString& palabra : parrafo.split(QLatin1Char(' '))) {
            const QString junto = linea.isEmpty() ? palabra : linea + QLatin1Char(' ') + palabra;
            if (linea.isEmpty() || sheet::textWidth(junto, negrita) <= ancho) {
                linea = junto;
            } else {
                ++n;
                linea = palabra;
            }
            // A word wider than the whole width is broken inside it.
            const double w = sheet::textWidth(linea, negrita);
            if (w > ancho && ancho > 0) {
                n += int(std::ceil(w / ancho)) - 1;
                linea.clear();
            }
        }
        lineas += n;
    }
    return std::max(lineas, 1);
}

// The text of a cell (or of the merged area it heads) wraps inside its
// columns, and its row gets the height of the lines it takes: a spreadsheet
// does not grow a row for a merged cell by itself.
void envuelve(sheet::Worksheet& ws, const sheet::Area& area)
{
    ws.range(area.firstRow, area.firstColumn, area.lastRow, area.lastColumn).setWrapText();
    const QString texto = ws.displayText(area.firstRow, area.firstColumn);
    double ancho = 0;
    for (int col = area.firstColumn; col <= area.lastColumn; ++col)
        ancho += ws.columnWidth(col);
    const int lineas = lineasDe(texto, ancho, ws.format(area.firstRow, area.firstColumn).bold);
    const double alto = lineas * kAltoLinea;
    if (lineas > 1 && ws.rowHeight(area.firstRow).value_or(0) < alto)
        ws.range(area.firstRow, 1, area.firstRow, 1).setRowHeight(alto);
}

// The sheet's ten columns, A to J.
constexpr int kColumnasHoja = 10;

// Whether a text of a cell not merged shows whole by running on over the
// empty cells to its right, inside the ten columns.
bool siguePorLaDerecha(const sheet::Worksheet& ws, int fila, int columna, double ancho)
{
    double hay = ws.columnWidth(columna);
    for (int col = columna + 1; hay < ancho; ++col) {
        if (col > kColumnasHoja || !ws.value(fila, col).isEmpty() || ws.mergeAt(fila, col))
            return false;
        hay += ws.columnWidth(col);
    }
    return true;
}

// Every text stays whole inside the ten columns: a merged area's text wraps
// in it; a cell's text wider than the cell wraps there unless it runs on
// over empty cells.
void envuelveTextos(sheet::Worksheet& ws)
{
    for (const auto& [fila, columna] : ws.usedCells()) {
        if (!ws.value(fila, columna).isText())
            continue;
        if (const std::optional<sheet::Area> m = ws.mergeAt(fila, columna)) {
            if (m->firstRow == fila && m->firstColumn == columna)
                envuelve(ws, *m);
            continue;
        }
        const sheet::Area celda = sheet::Area::span(fila, columna, fila, columna);
        if (!siguePorLaDerecha(ws, fila, columna,
                               sheet::textWidth(ws.displayText(fila, columna), ws.format(fila, columna).bold)))
            envuelve(ws, celda);
    }
}

// A column of figures as wide as its widest figure, never narrower than
// designed: a number format shows "#####" where a figure does not fit.
void ensancha(sheet::Worksheet& ws, int columna, int desde, int hasta)
{
    double ancho = ws.columnWidth(columna);
    for (int r = desde; r <= hasta; ++r)
        ancho = std::max(ancho, sheet::textWidth(ws.displayText(r, columna), ws.format(r, columna).bold));
    ws.columns(columna, columna).setColumnWidth(std::min(ancho, 255.0));
}

QString fila(const char* columnas, int fila)
{
    // "A:E" in row 33 -> "A33:E33"; "C" -> "C33".
    const QStringList partes = QString::fromLatin1(columnas).split(QLatin1Char(':'));
    QStringList celdas;
    for (const QString& p : partes)
        celdas << p + QString::number(fila);
    return celdas.join(QLatin1Char(':'));
}
} // namespace

ClArqueoCH::ClArqueoCH()
{
    CreaRecordsets();
}

void ClArqueoCH::CreaRecordsets()
{
    crea(rsGenerales, kCamposGenerales);
    crea(rsBilletes, kCamposBilletes);
    crea(rsGastos, kCamposGastos);
}

void ClArqueoCH::CrearReporte(qint64 vIdCaja)
{
    CreaRecordsets();
    Connection& con = deConta().ConConta;
    if (!Inicio::HayMunicipio(con))
        return;
    Arqueos::Guardado g = Arqueos::Lee(con, vIdCaja);
    if (g.generales.isEOF())
        return;
    // One header row at most: the key is unique.
    g.generales.MoveFirst();
    rsGenerales.AddNew();
    for (const QString& c : kCamposGenerales)
        rsGenerales.setValue(c, g.generales.value(c));
    rsGenerales.Update();
    copia(g.billetes, rsBilletes, kCamposBilletes);
    copia(g.gastos, rsGastos, kCamposGastos);
}

void ClArqueoCH::SendToExcel()
{
    if (const std::optional<sheet::Workbook> libro = Hoja())
        sheet::handOver(*libro, QStringLiteral("Arqueo de Caja Chica"));
}

std::optional<sheet::Workbook> ClArqueoCH::Hoja()
{
    if (rsGenerales.RecordCount() == 0)
        return std::nullopt;
    rsGenerales.MoveFirst();
    const Recordset& g = rsGenerales;

    sheet::Workbook libro;
    sheet::Worksheet& ws = libro.sheet();

    // Heading, labels of both tables and the count's header.
    ws.cell("A1").setText(QStringLiteral("ARQUEO DE CAJA CHICA O FONDO ROTATORIO"));
    ws.range("A1:J1").setHorizontalAlignment(HAlign::Center).merge().setBold();
    for (int r = 2; r <= 4; ++r)
        ws.range(r, 1, r, 10).setHorizontalAlignment(HAlign::Center).merge();
    const Alcaldia alcaldia;
    ws.cell("A5").setText(QStringLiteral("Departamento: ") + alcaldia.Departamento).setBold();
    ws.cell("F5").setText(QStringLiteral("Municipalidad: ") + alcaldia.Nombre).setBold();
    // Long names stay inside the sheet's ten columns.
    ws.range("A5:E5").merge();
    ws.range("F5:J5").merge();
    const QDate fecha = g.date(QStringLiteral("Fecha"));
    ws.cell("A6")
        .setText(QStringLiteral("Responsable ") + g.text(QStringLiteral("Responsable")) + QStringLiteral("  Fecha: ")
                 + (fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy")) : QString())
                 + QStringLiteral("  Hora: ") + g.text(QStringLiteral("Hora")))
        .setBold();
    ws.range("A6:J6").merge();
    ws.cell("A8").setText(QStringLiteral("Detalle de Billetes y Monedas")).setBold();
    ws.cell("A9").setText(QStringLiteral("Cant."));
    ws.cell("B9").setText(QStringLiteral("Denominacion"));
    ws.cell("C9").setText(QStringLiteral("Valor"));
    ws.range("A9:C9").setBold();
    // Column B holds each denomination as a text with two decimals, which
    // the spreadsheet takes for the number it spells.
    for (int i = 0; i < CajaChica::kNumDenominaciones; ++i)
        ws.cell(kPrimeraFilaBilletes + i, 2)
            .put(CajaChica::Denominaciones()[size_t(i)].valor.format(QStringLiteral("0.00")));
    ws.cell("A24").setText(QStringLiteral("Sumatoria de Efectivo"));
    ws.cell("A25").setText(QStringLiteral("Sumatoria de Gastos"));
    ws.cell("A26").setText(QStringLiteral("TOTAL"));
    ws.range("A26:B26").setHorizontalAlignment(HAlign::Center).merge();
    ws.range("A26:C26").setBold();
    ws.cell("A27").setText(QStringLiteral("Fondo Asignado"));
    if (!g.isNull(QStringLiteral("Disponibilidad")))
        ws.cell("C27").setMoney(g.money(QStringLiteral("Disponibilidad")));
    ws.cell("A28").setText(QStringLiteral("Diferencia      "));
    // The labels of the table keep inside its lines, as those above them.
    ws.range("A27:B27").merge();
    ws.range("A28:B28").merge();
    ws.cell("E10").setText(QStringLiteral("Relacion de gastos según comprobantes"));
    ws.range("E10:J10").setBold();
    ws.cell("E12").setText(QStringLiteral("Fecha"));
    ws.cell("F12").setText(QStringLiteral("Factura o Recibo"));
    ws.cell("G12").setText(QStringLiteral("Descripcion del gasto"));
    ws.cell("J12").setText(QStringLiteral("Valor"));
    ws.range("G12:I12").setHorizontalAlignment(HAlign::Center).merge();
    ws.range("E12:J12").setBold().setHorizontalAlignment(HAlign::Center);
    Inicio::BordesTodos(ws.range("E12:J12"));

    // Widths; invoice numbers and descriptions stay text ("00123"). The
    // sheet is scaled to one page across: its columns are as narrow as what
    // they hold lets them be, so that it prints at no less than 8 points.
    // The counts of notes and coins are narrow; the labels under them take
    // A and B together. C, F (the surplus and the shortage) and J hold an
    // amount of a line with its sign (-999,999,999,999.99), in bold for the
    // totals, and grow for a wider one; a date stands in E with room to
    // spare either side; the descriptions wrap in G to I.
    ws.range("A:A").setColumnWidth(6);
    ws.range("B:B").setColumnWidth(13);
    ws.range("C:C").setColumnWidth(18);
    ws.range("D:D").setColumnWidth(1);
    ws.range("E:E").setColumnWidth(10.5);
    ws.range("F:F").setColumnWidth(17);
    ws.range("G:I").setColumnWidth(8);
    ws.range("J:J").setColumnWidth(18);
    ws.range("F:G").setNumberFormat(sheet::kTextFormat);

    // Quantities and their products, on the fixed row of each denomination.
    for (rsBilletes.MoveFirst(); !rsBilletes.isEOF(); rsBilletes.MoveNext()) {
        const int i = CajaChica::FilaDeDenominacion(rsBilletes.money(QStringLiteral("denominacion")));
        if (i < 0)
            continue;
        const int r = kPrimeraFilaBilletes + i;
        ws.cell(r, 1).setInteger(rsBilletes.integer(QStringLiteral("Cantidad")));
        ws.cell(r, 3).setFormula(QStringLiteral("=(A%1*B%1)").arg(r));
    }
    ws.cell("C24").setFormula(QStringLiteral("=sum(C10:C23)"));
    ws.range("A24:C24").setBold();
    ws.range("A24:B24").setHorizontalAlignment(HAlign::Center).merge();

    // Vouchers from row 13; the box is fixed at rows 12 to 24 for up to four.
    const int n = rsGastos.RecordCount();
    const int t = n <= 4 ? kFilaTotalFija : 13 + n;
    int r = 13;
    for (rsGastos.MoveFirst(); !rsGastos.isEOF(); rsGastos.MoveNext(), ++r) {
        const QDate dia = rsGastos.date(QStringLiteral("Fecha"));
        // Centred, clear of the invoice number beside it.
        if (dia.isValid())
            ws.cell(r, 5)
                .setDate(dia)
                .setNumberFormat(QStringLiteral("dd/mm/yyyy"))
                .setHorizontalAlignment(HAlign::Center);
        ws.cell(r, 6).setText(rsGastos.text(QStringLiteral("Factura")));
        ws.cell(r, 7).setText(rsGastos.text(QStringLiteral("DescGasto")));
        ws.range(r, 7, r, 9).setHorizontalAlignment(HAlign::Left).merge();
        if (!rsGastos.isNull(QStringLiteral("valor")))
            ws.cell(r, 10).setMoney(rsGastos.money(QStringLiteral("valor")));
    }
    if (n <= 4) {
        Inicio::BordesTodos(ws.range(QStringLiteral("E12:J%1").arg(kUltimaFilaCaja)));
        // The blank rows of the box look like the written ones.
        for (int b = 13 + n; b <= kUltimaFilaCaja; ++b)
            ws.range(b, 7, b, 9).setHorizontalAlignment(HAlign::Left).merge();
    } else {
        Inicio::BordesTodos(ws.range(QStringLiteral("E12:J%1").arg(t)));
    }

    // Voucher total.
    ws.cell(t, 10).setFormula(QStringLiteral("=sum(J12:J%1)").arg(t - 1));
    ws.range(fila("E:J", t)).setBold();
    ws.range(fila("E:I", t)).setHorizontalAlignment(HAlign::Center).merge();
    Inicio::BordesTodos(ws.range(fila("E:J", t)));
    ws.cell(t, 5).setText(QStringLiteral("TOTAL"));

    // Left totals.
    ws.range("A25:B25").setHorizontalAlignment(HAlign::Center).merge();
    ws.cell("C25").setFormula(QStringLiteral("=j%1").arg(t));
    ws.range("A25:C25").setBold();
    // Notes and coins are counted whole; the denominations carry cents.
    ws.range("A:A").setNumberFormat(QStringLiteral("#,###,###,##0"));
    ws.range("B:B").setNumberFormat(QStringLiteral("#,###,###,##0.00"));
    ws.cell("C26").setFormula(QStringLiteral("=C24+C25"));
    ws.cell("C28").setFormula(QStringLiteral("=C26-C27"));

    // Surplus and shortage beside the voucher total; the certificate and the
    // signature blocks below both tables, never over the left table's labels.
    ws.cell(t + 3, 5).setText(QStringLiteral("Sobrante L."));
    ws.cell(t + 3, 6).setNumberFormat(kImporteHoja).setFormula(QStringLiteral("=IF(C28>0,C28,0)"));
    ws.cell(t + 3, 7).setText(QStringLiteral("Valor en Letras"));
    ws.cell(t + 4, 5).setText(QStringLiteral("Faltante L."));
    ws.cell(t + 4, 6).setNumberFormat(kImporteHoja).setFormula(QStringLiteral("=IF(C28<0,C28,0)"));
    ws.cell(t + 4, 7).setText(QStringLiteral("Valor en Letras"));

    const int b = std::max(t, kFilaTotalFija);
    // One sentence over three rows: the second begins with "los cuales", so
    // the first ends at the comma before it.
    ws.cell(b + 8, 1).setText(QStringLiteral(
        "En esta fecha se practico el arqueo de fondos y/o recaudados, asi como los documentos correspondientes,"));
    ws.cell(b + 9, 1).setText(QStringLiteral("los cuales han sido contados y verificados en presencia de:  ")
                              + g.text(QStringLiteral("Testigos")) + QStringLiteral(",   Siendo"));
    ws.cell(b + 10, 1).setText(
        QStringLiteral("nuevamente disponibles bajo mi responsabilidad, por lo cual firmamos por duplicado este arqueo"));
    // The certificate across the ten columns, wrapped below.
    for (int r = b + 8; r <= b + 10; ++r)
        ws.range(fila("A:J", r)).setHorizontalAlignment(HAlign::Left).merge();

    auto par = [&](int r, const std::optional<QString>& izquierda, const QString& derecha, bool negrita) {
        if (izquierda) {
            ws.cell(r, 1).setText(*izquierda);
            ws.range(fila("A:E", r)).setHorizontalAlignment(HAlign::Center).merge();
        }
        ws.cell(r, 7).setText(derecha);
        ws.range(fila("G:J", r)).setHorizontalAlignment(HAlign::Center).merge();
        if (negrita)
            ws.range(fila("A:J", r)).setBold();
    };
    const QString municipal = QStringLiteral("Municipal que realiza el arqueo ");
    par(b + 13, g.text(QStringLiteral("Responsable")), g.text(QStringLiteral("NombreEmpleado")), true);
    par(b + 14, QStringLiteral("Nombre completo del responsable del fondo"),
        QStringLiteral("Nombre completo del empleado (a)"), false);
    par(b + 15, std::nullopt, municipal, false);
    par(b + 21, QStringLiteral("Firma responsable del fondo"), QStringLiteral("Firma y Sello Municipal o empleado(a)"),
        false);
    par(b + 22, std::nullopt, municipal, false);
    par(b + 25, g.text(QStringLiteral("IdResponsable")), g.text(QStringLiteral("IdEmpleado")), true);
    par(b + 26, QStringLiteral("Numero de Identidad"), QStringLiteral("Numero de Identidad"), false);

    // The table of denominations, from its column heads to the difference.
    Inicio::BordesTodos(ws.range("A9:C28"));

    // Amounts with their thousands and cents, in columns wide enough for
    // them; then every long text wraps inside the columns it has.
    ws.range("C10:C28").setNumberFormat(kImporteHoja);
    ws.range(QStringLiteral("J13:J%1").arg(t)).setNumberFormat(kImporteHoja);
    ensancha(ws, 1, 10, 23);
    ensancha(ws, 3, 10, 28);
    ensancha(ws, 6, t + 3, t + 4);
    ensancha(ws, 10, 13, t);
    envuelveTextos(ws);

    // Printed on letter paper, upright, scaled to one page across, with
    // narrow side margins (a quarter of an inch) so that it scales less.
    ws.setPageSetup({sheet::PageSetup::Paper::Letter, false, 1, 0, 0.25});
    return libro;
}
