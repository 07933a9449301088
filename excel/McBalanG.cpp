/*
 * Builds the month-end balance sheet from BalanceGeneral's rows and printed totals and keeps only
 * the rows with a nonzero balance, each with an indented name. Hoja writes its own header instead
 * of the shared frame, with rows 1 to 4 merged across A to C. It adds the kept rows from row 12,
 * then the two totals. SendToExcel hands that workbook over, so CrearReporte must run before Hoja
 * or SendToExcel.
 */
#include "McBalanG.h"

#include "Inicio.h"
#include "platform/db/Connection.h"
#include "platform/sheet/HandOver.h"
#include "shell/Alcaldia.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"
#include "statements/BalanceGeneral.h"


using sheet::HAlign;

namespace {
// Blanks before a name by the length of its code, as the sheet indents it.
QString sangria(const QString& codigo)
{
    // The indent grows with the code's length: "1" gets none, "11" three blanks, "110" five, and
    // "1101" or any longer code seven.
    switch (codigo.size()) {
    case 0:
    case 1: return QString();
    case 2: return QStringLiteral("   ");
    case 3: return QStringLiteral("     ");
    default: return QStringLiteral("       ");
    }
}
} // namespace

void McBalanG::CrearReporte(const QDate& dFecha, int nNivel)
{
    dFechaBalance = dFecha;
    rsReporte.clear();
    Connection& con = deConta().ConConta;
    // Without a municipality row the cleared list stays empty, so Hoja returns nothing.
    if (!Inicio::HayMunicipio(con))
        return;
    if (!dFecha.isValid())
        throw DbError(QStringLiteral("Error: la fecha del balance no es válida."));
    // The printed balance sheet's rows and totals for the same month and
    // level: the workbook is that page on a sheet, with its own indentation.
    const std::optional<QVector<BalanceGeneral::Fila>> filas =
        BalanceGeneral::Calcula(con, BalanceGeneral::PeriodoDelMes(dFecha), nNivel);
    // The totals are taken from every computed row, including the zero rows that the loop below
    // leaves off the sheet.
    const BalanceGeneral::Totales totales = BalanceGeneral::TotalesImpresos(*filas);
    cTotalActivos = totales.activos;
    cTotalPasivoCapital = totales.pasivoCapital;
    for (const BalanceGeneral::Fila& f : *filas) {
        if (f.Acumulado.isZero())
            continue;
        const QString codigo = f.CtaContable.trimmed();
        rsReporte << Fila{codigo, sangria(codigo) + f.NombreCta, f.Acumulado};
    }
}

std::optional<sheet::Workbook> McBalanG::Hoja() const
{
    if (rsReporte.isEmpty())
        return std::nullopt;
    sheet::Workbook libro;
    sheet::Worksheet& ws = libro.sheet();
    const Alcaldia alcaldia;
    ws.cell("A1").setText(QStringLiteral("MUNICIPIO: ") + alcaldia.Nombre);
    ws.cell("A2").setText(QStringLiteral("BALANCE GENERAL"));
    ws.cell("A6").setText(QStringLiteral("Departamento: ") + alcaldia.Departamento);
    ws.cell("B6").setText(QStringLiteral("DATOS A: ") + Utilities::MesDelAnioEncabezado(dFechaBalance));
    ws.cell("A8").setText(QStringLiteral("Fecha Elaboración: ")
                          + Utilities::FechaEnLetras(hoy_.isValid() ? hoy_ : QDate::currentDate()));
    // Each of the first four rows is merged and centred across columns A to C only.
    for (int fila = 1; fila <= 4; ++fila)
        ws.range(fila, 1, fila, 3).setHorizontalAlignment(HAlign::Center).merge();
    ws.range("A1:N10").setBold();
    ws.range("A").setColumnWidth(56);
    ws.range("B:C").setColumnWidth(16);
    ws.range("A10:F11").setHorizontalAlignment(HAlign::Center);

    int fila = 12;
    for (const Fila& f : rsReporte) {
        ws.cell(fila, 1).setText(f.NombreCta);
        ws.cell(fila, 2).setMoney(f.Acumulado);
        ++fila;
    }
    // One empty row, then the two totals.
    ++fila;
    ws.cell(fila, 1).setText(QStringLiteral("Activos:"));
    ws.cell(fila, 2).setMoney(cTotalActivos);
    ws.range(fila, 1, fila, 6).setBold();
    ++fila;
    ws.cell(fila, 2).setMoney(cTotalPasivoCapital);
    ws.cell(fila, 1).setText(QStringLiteral("Pasivo + Capital"));
    ws.range(fila, 1, fila, 6).setBold();
    ws.range("B:F").setNumberFormat(QStringLiteral("#,###,###,##0.00"));
    // The borders run from the first account row down to the "Pasivo + Capital" row, over A and B,
    // so the empty row is bordered too.
    Inicio::BordesTodos(ws.range(12, 1, fila, 2));
    return libro;
}

void McBalanG::SendToExcel()
{
    // An empty report gives no workbook, so nothing is handed over.
    if (const std::optional<sheet::Workbook> libro = Hoja())
        sheet::handOver(*libro, QStringLiteral("Balance General"));
}
