#include "McLibroDiario.h"

#include "FilasHoja.h"
#include "Inicio.h"
#include "MarcoReporte.h"
#include "catalog/NombreCuentaAnterior.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowStream.h"
#include "platform/sheet/StreamedWorkbook.h"
#include "reports/RprLibroDiario23.h"
#include "shell/Alcaldia.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QHash>

using sheet::CellValue;

namespace {
constexpr int kPrimeraLinea = 12;
} // namespace

McLibroDiario::McLibroDiario(const CamposReporte& campos)
    : campos_(campos)
{
}

void McLibroDiario::CrearReporte(const QDate& dFecha, const QDate&)
{
    dFecha_ = dFecha;
    AvanceLibro::abre(avanceLibro_, avance_);
    hayParametro_ = Inicio::HayMunicipio(deConta().ConConta);
    if (!hayParametro_)
        return;
    desde_ = campos_.FechaDesde();
    hasta_ = campos_.FechaHasta();
    if (!desde_.isValid() || !hasta_.isValid())
        throw DbError(QStringLiteral("Debe ingresar una fecha valida."));
}

void McLibroDiario::SendToExcel()
{
    const std::unique_ptr<AvanceLibro> avance = std::move(AvanceLibro::abre(avanceLibro_, avance_));
    if (!hayParametro_)
        return;
    DeConta& de = deConta();
    // Counted before anything is written: a book the sheet cannot hold
    // (its lines from row 12 and the totals under them) is refused at once.
    const qint64 total = RprLibroDiario23::CuentaLineas(de.ConConta, desde_, hasta_);
    if (total == 0)
        return;
    FilasHoja::Revisa(QStringLiteral("El Libro Diario"), total, kPrimeraLinea + total);
    // The lines stream on a connection of their own; the names and the
    // municipality are read on ConConta meanwhile.
    RowStream lineas = RprLibroDiario23::Lineas(de.ContaCon, desde_, hasta_);
    if (!lineas.next())
        return;
    const Alcaldia alcaldia;

    sheet::StreamedWorkbook libro(QStringLiteral("Libro Diario"));
    sheet::Worksheet& ws = libro.sheet();
    MarcoReporte marco;
    marco.titulo = QStringLiteral("Libro Diario");
    marco.columnas = 8;
    marco.celdaPeriodo = QStringLiteral("B6");
    // The month of the first date, even for a range of several months.
    marco.periodo = QStringLiteral("DATOS A: ") + Utilities::MesDelAnioEncabezado(dFecha_);
    marco.titulos = {QStringLiteral("Fecha"), QStringLiteral("No. Partida"), QStringLiteral("No. Documento"),
                     QStringLiteral("Tipo Documento"), QStringLiteral("Cuenta"), QStringLiteral("Nombre Cuenta"),
                     QStringLiteral("Debito"), QStringLiteral("Credito")};
    marco.anchos = {16, 16, 16, 16, 16, 47, 16, 16};
    marco.Escribe(ws, alcaldia, hoy_.isValid() ? hoy_ : QDate::currentDate());
    // The amounts' format reaches every row of G and H, so it is set before
    // the rows go to the file.
    ws.range("G:H").setNumberFormat(kFormatoImporte);
    libro.writeRowsBefore(kPrimeraLinea);

    // Names of the years before the present chart, looked up once per
    // account in this run.
    NombresAnteriores nombresAnteriores;
    QString docAnterior;
    Money debitos, creditos;
    int fila = kPrimeraLinea;
    do {
        const QString doc = lineas.text(QStringLiteral("NumDocumento"));
        const QDate fecha = lineas.date(QStringLiteral("FechaPartida"));
        if (doc != docAnterior) {
            // The first line of a document: its date, numbers and type, bold
            // on the shaded band.
            ws.cell(fila, 1).setDate(fecha);
            ws.cell(fila, 2).setInteger(lineas.integer(QStringLiteral("NumPartida")));
            ws.cell(fila, 3).setText(doc);
            ws.cell(fila, 4).setText(lineas.text(QStringLiteral("NombreDoc")));
            ws.range(fila, 1, fila, 8).setBold();
            Inicio::SombreaRango(ws.range(fila, 1, fila, 8));
            docAnterior = doc;
        }
        const QString cuenta = lineas.text(QStringLiteral("CtaContable"));
        const QString nombre =
            nombresAnteriores.nombre(de.ConConta, fecha, cuenta, lineas.text(QStringLiteral("NombreCta")));
        const Money debito = lineas.money(QStringLiteral("Debito"));
        const Money credito = lineas.money(QStringLiteral("Credito"));
        ws.cell(fila, 5).setText(cuenta);
        ws.cell(fila, 6).setText(nombre);
        ws.cell(fila, 7).setMoney(debito);
        ws.cell(fila, 8).setMoney(credito);
        debitos += debito;
        creditos += credito;
        libro.writeRowsBefore(fila + 1);
        if (!avance->linea(fila - kPrimeraLinea + 1, int(total)))
            return;   // stopped: the unfinished file goes with the workbook
        ++fila;
    } while (lineas.next());
    lineas.close();

    const int r = fila;
    ws.cell(r, 6).setText(QStringLiteral("T O T A L:"));
    ws.cell(r, 7).setFormula(QStringLiteral("=sum(G%1:G%2)").arg(kPrimeraLinea).arg(r - 1), CellValue::number(debitos));
    ws.cell(r, 8).setFormula(QStringLiteral("=sum(H%1:H%2)").arg(kPrimeraLinea).arg(r - 1), CellValue::number(creditos));
    ws.range(r, 1, r, 8).setBold();
    Inicio::SombreaRango(ws.range(r, 6, r, 8));
    libro.handOver();
}
