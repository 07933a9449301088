#include "McLibroMayor.h"

#include "FilasHoja.h"
#include "Inicio.h"
#include "MarcoReporte.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowStream.h"
#include "platform/sheet/StreamedWorkbook.h"
#include "shell/Alcaldia.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/ModConta.h"
#include "shell/Utilities.h"
#include "statements/MovimientosCuenta.h"

using sheet::CellValue;

namespace {
constexpr int kPrimeraLinea = 12;

// The total of a column of lines ending at row `ultima`: the sum of its
// rows less the runs of opening-entry rows, whose amounts open the book
// ("=sum(E12:E40)-sum(E12:E14)").
QString sumaSinAperturas(char columna, int ultima, const QVector<std::pair<int, int>>& aperturas)
{
    const QChar c = QLatin1Char(columna);
    QString f = QStringLiteral("=sum(%1%2:%1%3)").arg(c).arg(kPrimeraLinea).arg(ultima);
    for (const auto& [desde, hasta] : aperturas)
        f += QStringLiteral("-sum(%1%2:%1%3)").arg(c).arg(desde).arg(hasta);
    return f;
}
} // namespace

McLibroMayor::McLibroMayor(const CamposLibro& campos)
    : campos_(campos)
    // The prefix is compared without its trailing blanks, which the old
    // server ignored, over the length of the text without any blanks: a
    // leading blank makes it match nothing.
    , prefijo_(Utilities::SinBlancosFinales(campos.txtCuenta))
    , largo_(int(campos.txtCuenta.trimmed().size()))
{
}

// The lines of the book: every line whose code begins with the prefix,
// dated in the period, posted or not, in the plan that reads the fewest
// pages (the printed book reads the same).
ModConta::SeleccionLineas McLibroMayor::lineasDelLibro(Connection& con) const
{
    return ModConta::LineasDePrefijo(con, prefijo_, largo_, desde_, hasta_);
}

QString McLibroMayor::sqlLineas(const ModConta::SeleccionLineas& lineas) const
{
    // The printed book lists the same lines in the same order: both show
    // the same running balance after each line.
    return QStringLiteral("select A.FechaPartida as FechaPartida, A.NumPartida as NumPartida, "
                          "A.TipoDocumento as TipoDocumento, A.NumDocumento as NumDocumento, "
                          "A.DescripcionPartida as DescripcionPartida, B.Debito as Debito, B.Credito as Credito ")
        + lineas.sql + ModConta::OrdenLibroMayor();
}

void McLibroMayor::CrearReporte(const QDate&, const QDate&)
{
    lineas_ = 0;
    AvanceLibro::abre(avanceLibro_, avance_);
    Connection& con = deConta().ConConta;
    if (!Inicio::HayMunicipio(con))
        return;
    desde_ = Utilities::LeeFecha(campos_.txtFechaDesde);
    hasta_ = Utilities::LeeFecha(campos_.txtFechaHasta);
    if (!desde_.isValid() || !hasta_.isValid())
        throw DbError(QStringLiteral("Debe ingresar una fecha valida."));

    // The lines are counted here and read in SendToExcel: no line, no book,
    // even when the account has a balance.
    const ModConta::SeleccionLineas lineas = lineasDelLibro(con);
    lineas_ = int(con.scalar(QStringLiteral("select count(*) ") + lineas.sql, lineas.valores).toLongLong());
    if (lineas_ == 0)
        return;

    ParametrosReporte.cSaldoInicialCta = Money();
    // The printed book's opening: the balance of the prefix before the
    // period and the opening entries listed in it, which the running balance
    // and the totals then leave alone.
    cSaldoApertura = MovimientosCuenta::SaldoInicialDelLibro(campos_.txtCuenta, desde_, hasta_);
    vSaldo = cSaldoApertura;
}

void McLibroMayor::SendToExcel()
{
    const std::unique_ptr<AvanceLibro> avance = std::move(AvanceLibro::abre(avanceLibro_, avance_));
    if (lineas_ == 0)
        return;
    Connection& con = deConta().ConConta;
    // The book is headed by the account it was asked for: a prefix that is
    // no account's code (or an empty text) shows nothing.
    const Recordset cuenta =
        con.Execute(QStringLiteral("select NombreCta from Catalogo where CtaContable = ?"), {prefijo_});
    if (prefijo_.trimmed().isEmpty() || cuenta.isEOF())
        return;
    // The lines from row 12 and the totals under them must fit the sheet;
    // otherwise nothing is written.
    FilasHoja::Revisa(QStringLiteral("El Libro Mayor"), lineas_, kPrimeraLinea + qint64(lineas_));
    const Alcaldia alcaldia;

    sheet::StreamedWorkbook libro(QStringLiteral("Libro Mayor"));
    sheet::Worksheet& ws = libro.sheet();
    ws.cell("A7").setText(QStringLiteral("Cuenta: ") + campos_.txtCuenta);
    ws.cell("B7").setText(cuenta.text(QStringLiteral("NombreCta")));
    ws.cell("F10").setText(QStringLiteral("Saldo Anterior:"));
    ws.cell("G10").setMoney(cSaldoApertura);
    Inicio::SombreaRango(ws.range("F10:G10"));
    MarcoReporte marco;
    marco.titulo = QStringLiteral("Libro Mayor");
    marco.celdaPeriodo = QStringLiteral("C6");
    marco.periodo = QStringLiteral("De: ") + desde_.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" A: ") +
                    hasta_.toString(QStringLiteral("dd/MM/yyyy"));
    marco.titulos = {QStringLiteral("Fecha"), QStringLiteral("No. Partida"), QStringLiteral("No. Documento"),
                     QStringLiteral("Detalle"), QStringLiteral("Debito"), QStringLiteral("Credito"),
                     QStringLiteral("Saldo")};
    // Seven titles under a heading eight columns wide: the shade covers the
    // titles only.
    marco.sombreaTitulos = false;
    marco.anchos = {16, 16, 16, 55, 16, 16, 16, 16};
    marco.Escribe(ws, alcaldia, hoy_.isValid() ? hoy_ : QDate::currentDate());
    Inicio::SombreaRango(ws.range("A11:G11"));
    // The amounts' format reaches every row of E to H, so it is set before
    // the rows go to the file.
    ws.range("E:H").setNumberFormat(kFormatoImporte);
    libro.writeRowsBefore(kPrimeraLinea);

    int fila = kPrimeraLinea;
    MovimientosCuenta::Corrido corrido{{}, {}, vSaldo};
    // The rows of opening-entry lines, in runs of consecutive rows (an
    // entry's lines come together): the totals leave them out.
    QVector<std::pair<int, int>> aperturas;
    {
        const ModConta::SeleccionLineas seleccion = lineasDelLibro(con);
        RowStream lineas = con.Stream(sqlLineas(seleccion), seleccion.valores);
        const int fecha = lineas.column(QStringLiteral("FechaPartida"));
        const int partida = lineas.column(QStringLiteral("NumPartida"));
        const int documento = lineas.column(QStringLiteral("NumDocumento"));
        const int detalle = lineas.column(QStringLiteral("DescripcionPartida"));
        const int columnaDebito = lineas.column(QStringLiteral("Debito"));
        const int columnaCredito = lineas.column(QStringLiteral("Credito"));
        const int tipo = lineas.column(QStringLiteral("TipoDocumento"));
        while (lineas.next()) {
            const Money debito = lineas.money(columnaDebito);
            const Money credito = lineas.money(columnaCredito);
            const QString tipoDocumento = lineas.text(tipo);
            if (MovimientosCuenta::EsApertura(tipoDocumento)) {
                if (!aperturas.isEmpty() && aperturas.last().second == fila - 1)
                    aperturas.last().second = fila;
                else
                    aperturas.append({fila, fila});
            }
            ws.cell(fila, 1).setDate(lineas.date(fecha));
            ws.cell(fila, 2).setInteger(lineas.integer(partida));
            // Documents and descriptions stay text: a document keeps its
            // leading zeros, and a description that begins with "=" is no
            // formula.
            ws.cell(fila, 3).setText(lineas.text(documento));
            ws.cell(fila, 4).setText(lineas.text(detalle));
            ws.cell(fila, 5).setMoney(debito);
            ws.cell(fila, 6).setMoney(credito);
            ws.cell(fila, 7).setMoney(corrido.suma(tipoDocumento, debito, credito));
            libro.writeRowsBefore(fila + 1);
            if (!avance->linea(fila - kPrimeraLinea + 1, lineas_))
                return;   // stopped: the unfinished file goes with the workbook
            ++fila;
        }
    }
    // Lines removed since they were counted leave nothing to show.
    if (fila == kPrimeraLinea)
        return;

    vSaldo = corrido.saldo;
    const int total = fila;
    ws.cell(total, 4).setText(QStringLiteral("T O T A L:"));
    ws.cell(total, 5).setFormula(sumaSinAperturas('E', total - 1, aperturas), CellValue::number(corrido.debitos));
    ws.cell(total, 6).setFormula(sumaSinAperturas('F', total - 1, aperturas), CellValue::number(corrido.creditos));
    ws.cell(total, 7).setMoney(vSaldo);
    ws.range(total, 1, total, 8).setBold();
    Inicio::SombreaRango(ws.range(total, 4, total, 7));
    libro.handOver();
}
