#include "McEstRes.h"

#include "Inicio.h"
#include "MarcoReporte.h"
#include "platform/db/Connection.h"
#include "platform/sheet/HandOver.h"
#include "shell/Alcaldia.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"
#include "statements/ControlesEstado.h"
#include "statements/EstadoResultado.h"

#include <QApplication>

namespace {
constexpr int kIngresos = 40;
} // namespace

McEstRes::McEstRes() { CrearEstructura(); }

void McEstRes::CrearEstructura()
{
    rsReporte = Recordset();
    for (const char* campo : {"NombreCta", "AcumReport", "MensualReport"})
        rsReporte.appendField(QString::fromLatin1(campo));
    rsReporte.OpenInMemory();
}

void McEstRes::CrearReporte(QDate& dFecha, qint16 nNivel)
{
    dMesReporte = dFecha;
    CrearEstructura();
    cIngresosAcum = cIngresosMes = cGastosAcum = cGastosMes = Money();
    if (!Inicio::HayMunicipio(deConta().ConConta))
        return;
    if (!dFecha.isValid())
        throw DbError(QStringLiteral("Debe ingresar el Mes y Año del reporte..!"));
    dFecha = QDate(dFecha.year(), dFecha.month(), 1).addMonths(1).addDays(-1);

    // The printed statement's computation, with its progress: it always
    // ends, so it has no "Cancelar".
    std::optional<EstadoResultado::Estado> estado;
    {
        Estados::PasosLargos pasos(QApplication::activeWindow(), EstadoResultado::kPasos, false);
        estado = EstadoResultado::Calcula(deConta().ConConta, dMesReporte, dFecha, nNivel,
                                          [&pasos](int p, const QString& t) {
                                              pasos.paso(p, t);
                                              return true;
                                          });
    }
    // Every account that moved, even when both its amounts are 0.
    for (const EstadoResultado::Fila& f : estado->filas) {
        const bool ingreso = f.TipoCta == kIngresos;
        rsReporte.appendRow({f.NombreCta, QVariant::fromValue(ingreso ? -f.Saldo : f.Saldo),
                             QVariant::fromValue(ingreso ? -f.SaldoMes : f.SaldoMes)});
    }
    // The level-1 accounts of each type that moved, added; a type without
    // one leaves 0.
    cIngresosAcum = -estado->ingresosAnio;
    cIngresosMes = -estado->ingresosMes;
    cGastosAcum = estado->gastosAnio;
    cGastosMes = estado->gastosMes;
}

void McEstRes::SendToExcel()
{
    if (rsReporte.RecordCount() == 0)
        return;
    const Alcaldia alcaldia;
    const QDate fin = Utilities::UltimoDiaMes(dMesReporte);
    const QDate inicio(fin.year(), 1, 1);

    sheet::Workbook libro;
    sheet::Worksheet& ws = libro.sheet();
    MarcoReporte marco;
    marco.titulo = QStringLiteral("Estado de Resultados Acumulado");
    marco.columnas = 3;
    marco.celdaPeriodo = QStringLiteral("B6");
    marco.periodo = Utilities::TextoPeriodo(inicio, fin);
    marco.titulos = {QStringLiteral("NOMBRE DE CUENTA"), QStringLiteral("ACUMULADO"), QStringLiteral("MES ACTUAL")};
    // The titles are shaded at the end, over the grid, and not bold.
    marco.sombreaTitulos = false;
    marco.negrita = QStringLiteral("A1:N10");
    marco.anchos = {56, 16, 16};
    marco.centrado = QStringLiteral("A10:F11");
    marco.Escribe(ws, alcaldia, hoy_.isValid() ? hoy_ : QDate::currentDate());

    int fila = 12;
    Recordset rs = rsReporte;
    // Every account that moved, as the printed statement lists it: one whose
    // two amounts are 0 too.
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext(), ++fila) {
        ws.cell(fila, 1).setText(rs.text(QStringLiteral("NombreCta")));
        ws.cell(fila, 2).setMoney(rs.money(QStringLiteral("AcumReport")));
        ws.cell(fila, 3).setMoney(rs.money(QStringLiteral("MensualReport")));
    }
    // One empty row, then the result, in cents.
    const int resultado = fila + 1;
    ws.cell(resultado, 1).setText(QStringLiteral("RESULTADO DEL PERÍODO"));
    ws.cell(resultado, 2).setMoney((cIngresosAcum - cGastosAcum).rounded(2));
    ws.cell(resultado, 3).setMoney((cIngresosMes - cGastosMes).rounded(2));
    ws.range(resultado, 1, resultado, 6).setBold();
    ws.range("B:F").setNumberFormat(kFormatoImporte);
    Inicio::BordesTodos(ws.range(11, 1, resultado + 1, 3));
    Inicio::SombreaRango(ws.range("A11:C11"));
    sheet::handOver(libro, QStringLiteral("Estado de Resultados"));
}
