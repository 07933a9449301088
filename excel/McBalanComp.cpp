/*
 * Copies the trial balance left in the data environment's recordset into an in-memory recordset,
 * then writes it as a workbook. CrearReporte must run first: it fills rsReporte, which SendToExcel
 * reads. SendToExcel puts the shared frame on the sheet, then one row per account from row 12,
 * then the totals from TotalesBalanComp. Finally it hands the workbook over to open.
 */
#include "McBalanComp.h"

#include "Inicio.h"
#include "MarcoReporte.h"
#include "platform/db/Connection.h"
#include "platform/sheet/HandOver.h"
#include "reports/ChequeosReporte.h"
#include "shell/Alcaldia.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/Utilities.h"

namespace {
// The two tables run in parallel: the column named kOrigen[i] is copied into field kCampos[i].
// Indices 0 and 1 are texts; indices 2 to 5 are money.
const char* const kCampos[] = {"Cuenta", "NombreCuenta", "SaldoAnterior", "Debito", "Credito", "SaldoActual"};
const char* const kOrigen[] = {"CtaContable", "NombreCta", "SaldoAnterior", "DebitoMensual", "CreditoMensual", "Saldo"};
} // namespace

McBalanComp::McBalanComp(const CamposReporte& campos)
    : campos_(campos)
{
}

void McBalanComp::CrearEstructura()
{
    // A fresh recordset drops the rows of any earlier call, so calling CrearReporte again does not
    // add the rows twice.
    rsReporte = Recordset();
    for (const char* campo : kCampos)
        rsReporte.appendField(QString::fromLatin1(campo));
    rsReporte.OpenInMemory();
}

void McBalanComp::CrearReporte()
{
    CrearEstructura();
    if (!Inicio::HayMunicipio(deConta().ConConta))
        return;
    // A copy: the run's recordset keeps its position (at its end).
    Recordset balance = deConta().rsBalanceComprob();
    if (!balance.State())
        throw DbError(QStringLiteral("Error: el balance de comprobación no se ha calculado."));
    // The cursor moves to the first row only when rows exist; an empty recordset is already at
    // EOF, so the loop writes nothing.
    if (balance.RecordCount() > 0)
        balance.MoveFirst();
    for (; !balance.isEOF(); balance.MoveNext()) {
        QVector<QVariant> fila;
        fila << balance.text(QString::fromLatin1(kOrigen[0])) << balance.text(QString::fromLatin1(kOrigen[1]));
        for (int i = 2; i < 6; ++i)
            fila << QVariant::fromValue(balance.money(QString::fromLatin1(kOrigen[i])));
        rsReporte.appendRow(fila);
    }
}

void McBalanComp::SendToExcel()
{
    if (rsReporte.RecordCount() == 0)
        return;
    const Alcaldia alcaldia;
    // The month as the boxes hold it now, blanks around ignored.
    const QDate mes = ChequeosReporte::PrimerDiaMes(campos_.txtMes.trimmed(), campos_.txtAno.trimmed());
    // A bad month stops the run here, before any workbook is built.
    if (!mes.isValid())
        throw DbError(QStringLiteral("Debe ingresar un período correcto."));

    sheet::Workbook libro;
    sheet::Worksheet& ws = libro.sheet();
    MarcoReporte marco;
    marco.titulo = QStringLiteral("Balance de Comprobación");
    marco.columnas = 6;
    marco.celdaPeriodo = QStringLiteral("C6");
    marco.periodo = QStringLiteral("DATOS A: ") + Utilities::MesDelAnioEncabezado(mes);
    marco.titulos = {QStringLiteral("Cuenta"), QStringLiteral("Nombre de Cuenta"), QStringLiteral("Saldo Anterior"),
                     QStringLiteral("Debitos"), QStringLiteral("Creditos"), QStringLiteral("Saldo Actual")};
    // There are eight widths for six columns, so G and H are sized too.
    marco.anchos = {16, 47, 16, 16, 16, 16, 16, 16};
    marco.Escribe(ws, alcaldia, hoy_.isValid() ? hoy_ : QDate::currentDate());

    // The lines start right under the frame's title row, which is row 11.
    int fila = 12;
    Recordset rs = rsReporte;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext(), ++fila) {
        // Codes and names as stored, as texts; the figures as numbers.
        ws.cell(fila, 1).setText(rs.text(QStringLiteral("Cuenta")));
        ws.cell(fila, 2).setText(rs.text(QStringLiteral("NombreCuenta")));
        // Sheet column c takes field kCampos[c - 1]; for example, c = 3 gives SaldoAnterior and c
        // = 6 gives SaldoActual.
        for (int c = 3; c <= 6; ++c)
            ws.cell(fila, c).setMoney(rs.money(QString::fromLatin1(kCampos[c - 1])));
    }
    // The totals are those of the one-character accounts, as handed over,
    // never the sums of the columns above (which count sub-accounts twice).
    ws.cell(fila, 2).setText(QStringLiteral("T O T A L:"));
    ws.cell(fila, 3).setMoney(TotalesBalanComp.cTotalSaldoAnterior);
    ws.cell(fila, 4).setMoney(TotalesBalanComp.cTotalDebitos);
    ws.cell(fila, 5).setMoney(TotalesBalanComp.cTotalCreditos);
    ws.cell(fila, 6).setMoney(TotalesBalanComp.cTotalSaldoActual);
    // The total row is bold across A to H but shaded only over B to F.
    ws.range(fila, 1, fila, 8).setBold();
    Inicio::SombreaRango(ws.range(fila, 2, fila, 6));
    // The format covers the whole of columns C to F, the total row included.
    ws.range("C:F").setNumberFormat(kFormatoImporte);
    sheet::handOver(libro, QStringLiteral("Balance de Comprobación"));
}
