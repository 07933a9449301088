#include "MCPartidas.h"

#include "FilasHoja.h"
#include "Inicio.h"
#include "MarcoReporte.h"
#include "catalog/NombreCuentaAnterior.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowStream.h"
#include "platform/sheet/StreamedWorkbook.h"
#include "shell/Alcaldia.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QHash>

using sheet::CellValue;

namespace {
constexpr int kPrimeraLinea = 12;
constexpr int kColumnas = 6;   // A to F carry the blocks
} // namespace

MCPartidas::MCPartidas(const CamposReporte& campos)
    : campos_(campos)
{
}

// The lines of the entries dated in the range (of one document type unless
// "Todos"), summed per account within date, document number, entry number,
// type name and description; lines on an account missing from the chart or
// of an unknown document type are left out.
QString MCPartidas::desdeSeleccion() const
{
    return QStringLiteral(
               "from Transaccion inner join Catalogo on Transaccion.CtaContable = Catalogo.CtaContable "
               "inner join Partida on Transaccion.PartSequencial = Partida.PartSequencial "
               "inner join Documento on Partida.TipoDocumento = Documento.CodigoDoc "
               "where Partida.FechaPartida between ? and ? ")
        + (todos_ ? QString() : QStringLiteral("and Partida.TipoDocumento = ? "))
        + QStringLiteral("group by Transaccion.CtaContable, Catalogo.NombreCta, Partida.FechaPartida, "
                         "Partida.NumDocumento, Partida.NumPartida, Documento.NombreDoc, Partida.DescripcionPartida");
}

QVariantList MCPartidas::parametros() const
{
    QVariantList p{desde_, hasta_};
    if (!todos_)
        p << tipo_;
    return p;
}

qint64 MCPartidas::CuentaLineas(Connection& con) const
{
    return con.scalar(QStringLiteral("select count(*) from (select Transaccion.CtaContable ") + desdeSeleccion()
                          + QStringLiteral(") lineas"),
                      parametros())
        .toLongLong();
}

qint64 MCPartidas::UltimaFila(Connection& con, qint64 lineas) const
{
    // A block begins wherever the document number changes from the line
    // before (none before the first line), and the lines come by date and
    // number: the changes are those between the (date, number) pairs in
    // that order. Each block takes its header, its titles, its total and
    // the empty row before the next; a leading block of lines without a
    // number has neither header nor titles.
    const Recordset r = con.Execute(
        QStringLiteral("select count(case when d <> p then 1 end) as Cambios, "
                       "max(case when n = 1 and d = '' then 1 else 0 end) as SinNumero "
                       "from (select d, lag(d, 1, '') over (order by f, d) as p, row_number() over (order by f, d) as n "
                       "from (select distinct Partida.FechaPartida as f, coalesce(Partida.NumDocumento, '') as d ")
            + desdeSeleccion() + QStringLiteral(") grupos) cambios"),
        parametros());
    const qint64 bloques = r.integer(QStringLiteral("Cambios"));
    const bool sinNumero = r.integer(QStringLiteral("SinNumero")) == 1;
    return kPrimeraLinea + lineas + 4 * bloques - (sinNumero ? 0 : 2);
}

void MCPartidas::CrearReporte(const QDate& dFecha, const QDate&, const QString& Vtpo)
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
    todos_ = campos_.ChkTodos;
    tipo_ = Vtpo;
}

void MCPartidas::SendToExcel()
{
    const std::unique_ptr<AvanceLibro> avance = std::move(AvanceLibro::abre(avanceLibro_, avance_));
    if (!hayParametro_)
        return;
    DeConta& de = deConta();
    // Counted before anything is written: a report the sheet cannot hold is
    // refused at once.
    const qint64 total = CuentaLineas(de.ConConta);
    if (total == 0)
        return;
    FilasHoja::Revisa(QStringLiteral("El reporte de partidas registradas"), total, UltimaFila(de.ConConta, total));
    // Date, then document number as text ("10" before "9", none first), then
    // entry, and its accounts in the order their first line was typed, as
    // the journal book: two runs give the same sheet, and the entries that
    // share a document number follow each other.
    RowStream lineas = de.ContaCon.Stream(
        QStringLiteral("select Transaccion.CtaContable, Catalogo.NombreCta, sum(Transaccion.Debito) as Debito, "
                       "sum(Transaccion.Credito) as Credito, Partida.FechaPartida, Partida.NumDocumento, "
                       "Partida.NumPartida, Documento.NombreDoc, Partida.DescripcionPartida ")
            + desdeSeleccion()
            + QStringLiteral(" order by Partida.FechaPartida, coalesce(Partida.NumDocumento, ''), "
                             "min(Partida.PartSequencial), min(Transaccion.IdTransaccion)"),
        parametros());
    if (!lineas.next())
        return;
    const Alcaldia alcaldia;

    sheet::StreamedWorkbook libro(QStringLiteral("Partidas Registradas"));
    sheet::Worksheet& ws = libro.sheet();
    MarcoReporte marco;
    marco.titulo = QStringLiteral("Detalle Partidas Registradas");
    marco.columnas = 8;
    marco.celdaPeriodo = QStringLiteral("B6");
    marco.periodo = QStringLiteral("DATOS A: ") + Utilities::MesDelAnioEncabezado(dFecha_);
    // The titles repeat in every block: row 11 stays empty.
    marco.anchos = {16, 16, 16, 47, 16, 16, 16, 16};
    marco.Escribe(ws, alcaldia, hoy_.isValid() ? hoy_ : QDate::currentDate());
    ws.range("E:F").setNumberFormat(kFormatoImporte);
    libro.writeRowsBefore(kPrimeraLinea);

    NombresAnteriores nombresAnteriores;
    // The block being written: its document number (none before the first
    // header, so that a first entry without a number continues it), the row
    // its sums start from and its sums.
    QString docBloque;
    bool bloqueAbierto = false;
    int inicioSumas = kPrimeraLinea - 1;
    Money debitos, creditos;
    int fila = kPrimeraLinea;
    int hechas = 0;

    auto cierraBloque = [&]() {
        ws.cell(fila, 4).setText(QStringLiteral("T O T A L:"));
        ws.cell(fila, 5).setFormula(QStringLiteral("=sum(E%1:E%2)").arg(inicioSumas).arg(fila - 1),
                                    CellValue::number(debitos));
        ws.cell(fila, 6).setFormula(QStringLiteral("=sum(F%1:F%2)").arg(inicioSumas).arg(fila - 1),
                                    CellValue::number(creditos));
        ws.range(fila, 1, fila, kColumnas).setBold();
        Inicio::SombreaRango(ws.range(fila, 1, fila, kColumnas));
    };

    do {
        const QString doc = lineas.text(QStringLiteral("NumDocumento"));
        const QDate fecha = lineas.date(QStringLiteral("FechaPartida"));
        if (doc != docBloque) {
            if (bloqueAbierto) {
                cierraBloque();
                fila += 2;   // one empty row between two blocks
            }
            // The header of the block, from its first entry.
            ws.cell(fila, 1).setText(QStringLiteral("No. Partida   ")
                                     + QString::number(lineas.integer(QStringLiteral("NumPartida"))));
            ws.cell(fila, 2).setText(QStringLiteral("Fecha   ") + fecha.toString(QStringLiteral("dd/MM/yyyy")));
            const QString descripcion = lineas.text(QStringLiteral("DescripcionPartida"));
            if (!descripcion.isEmpty())
                ws.cell(fila, 4).setText(descripcion);
            ws.range(fila, 1, fila, kColumnas).setBold();
            Inicio::SombreaRango(ws.range(fila, 1, fila, kColumnas));
            ++fila;
            const char* const titulos[] = {"Tipo Documento", "No. Documento", "Cuenta", "Nombre Cuenta", "Debito",
                                           "Credito"};
            for (int c = 0; c < kColumnas; ++c)
                ws.cell(fila, c + 1).setText(QString::fromUtf8(titulos[c]));
            ++fila;
            ws.cell(fila, 1).setText(lineas.text(QStringLiteral("NombreDoc")));
            ws.cell(fila, 2).setText(doc);
            docBloque = doc;
            bloqueAbierto = false;
        }
        if (!bloqueAbierto) {
            // The sums start on the row above the block's first line: its
            // title row, or row 11 for a leading block without a header.
            inicioSumas = fila - 1;
            debitos = Money();
            creditos = Money();
            bloqueAbierto = true;
        }
        const QString cuenta = lineas.text(QStringLiteral("CtaContable"));
        const QString nombre =
            nombresAnteriores.nombre(de.ConConta, fecha, cuenta, lineas.text(QStringLiteral("NombreCta")));
        const Money debito = lineas.money(QStringLiteral("Debito"));
        const Money credito = lineas.money(QStringLiteral("Credito"));
        ws.cell(fila, 3).setText(cuenta);
        ws.cell(fila, 4).setText(nombre);
        ws.cell(fila, 5).setMoney(debito);
        ws.cell(fila, 6).setMoney(credito);
        debitos += debito;
        creditos += credito;
        // Every line goes to the file at once: the block's total is given
        // its sums as the formulas' results.
        libro.writeRowsBefore(fila + 1);
        if (!avance->linea(++hechas, int(total)))
            return;   // stopped: the unfinished file goes with the workbook
        ++fila;
    } while (lineas.next());
    lineas.close();

    cierraBloque();
    libro.handOver();
}
