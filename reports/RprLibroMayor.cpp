#include "RprLibroMayor.h"

#include "LibroImpreso.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/LetrasInforme.h"
#include "shell/ModConta.h"
#include "shell/Utilities.h"
#include "statements/MovimientosCuenta.h"

namespace {

const QString kMonto = QStringLiteral("#,##0.00");

// The lines of the book: those whose account code begins with the code,
// dated in the range, in the plan that reads the fewest pages.
ModConta::SeleccionLineas seleccion(Connection& con, const QString& codigo, const QDate& desde, const QDate& hasta)
{
    return ModConta::LineasDePrefijo(con, codigo, int(codigo.trimmed().size()), desde, hasta);
}

} // namespace

RprLibroMayor::RprLibroMayor()
{
    const ReportFont negrita{QStringLiteral("Arial"), 10, true};
    const ReportFont letra{QStringLiteral("Arial"), 9};
    const LetrasInforme letras;

    ReportLayout& l = layout();
    l.title = QStringLiteral("Libro Mayor");
    l.orientation = PageOrientation::Landscape;
    // 840 across the page, 940 at its top and bottom.
    l.margins = {840, 940, 840, 940};
    l.width = 14055;
    l.font = {QStringLiteral("Arial"), 10};

    // Three columns of amounts, each as wide as the widest figure money
    // prints (a balance or a total: -999,999,999,999,999.99 at 9 points), a
    // gutter apart, at the right edge; the date, entry and document close up
    // to their own widths and the description takes what is left, wrapping
    // when longer. The headings and totals end where their columns' figures
    // end.
    const int ancho = 2030, saldo = 14031 - ancho, credito = saldo - 120 - ancho, debito = credito - 120 - ancho,
              detalle = 3430;

    ReportSection& rh = l.reportHeader(QStringLiteral("ReportHeader"), 1410);
    rh.label("lblTitulo", "REPORTE DE LIBRO MAYOR", {142, 142, 3118, 283}, negrita);
    // The range's box ends at its "A", before the end date.
    rh.label("lblRango", QStringLiteral("DE") + QString(29, ' ') + QStringLiteral("A"), {3260, 142, 2200, 283}, negrita);
    rh.field("TxtDe", {}, {3685, 142, 1134, 283}, QStringLiteral("dd/mm/yyyy"));
    rh.field("TxtAF", {}, {5528, 142, 1275, 283}, QStringLiteral("dd/mm/yyyy"));
    rh.label("lblCuenta", "CUENTA:", {6945, 142, 992, 283}, negrita);
    // A long name wraps under itself, leaving the dates on their line.
    rh.field("tXTCuenta2", {}, {7937, 142, 6094, 283}).setCanGrow();
    LibroImpreso::Municipio(rh);
    // The box holds the widest balance an account can have, with a sign.
    rh.label("lblSaldoAnterior", "SALDO ANTERIOR", {9300, 1134, 2220, 283}, negrita, ReportAlign::Center);
    rh.box("boxSaldoAnterior", {11631, 992, 2400, 425});
    rh.field("TxtSaldoAnterior", {}, {11711, 1134, 2250, 283}, QStringLiteral("#,###,##0.00"), negrita, ReportAlign::Right);

    ReportSection& ph = l.pageHeader(QStringLiteral("PageHeader"), 405);
    ph.hline("linEncabezado1", 0, 14031, 0);
    ph.hline("linEncabezado2", 0, 14031, 283);
    ph.label("lblFecha", "Fecha", {142, 0, 1000, 283}, negrita);
    ph.label("lblNoPartida", "No. Partida", {1180, 0, 1134, 283}, negrita);
    ph.label("lblNoDoc", "No. Doc.", {2410, 0, 1000, 283}, negrita);
    ph.label("lblDetalle", "Detalle", {detalle, 0, debito - 120 - detalle, 283}, negrita, ReportAlign::Center);
    ph.label("lblDebito", "Debito", {debito, 0, ancho, 283}, negrita, ReportAlign::Right);
    ph.label("lblCredito", "Credito", {credito, 0, ancho, 283}, negrita, ReportAlign::Right);
    ph.label("lblSaldo", "Saldo", {saldo, 0, ancho, 283}, negrita, ReportAlign::Right);

    ReportSection& d = l.detail(QStringLiteral("Detail"), 255);
    d.field("TxtFecha", {}, {142, 0, 1000, 283}, QStringLiteral("dd/mm/yyyy"), letra);
    d.field("TxtCuenta", {}, {1322, 0, 850, 283}, {}, letra);
    d.field("TxtDoc", {}, {2410, 0, 900, 283}, {}, letra);
    d.field("TxtNombre", {}, {detalle, 0, debito - 120 - detalle, 283}, {}, letra);
    d.field("TxtDebito", {}, {debito, 0, ancho, 283}, kMonto, letra, ReportAlign::Right);
    d.field("TxtCredito", {}, {credito, 0, ancho, 283}, kMonto, letra, ReportAlign::Right);
    d.field("TxtSaldo", {}, {saldo, 0, ancho, 283}, kMonto, letra, ReportAlign::Right);
    d.hline("linDetalle", 0, 14031, 283);

    l.pageFooter(QStringLiteral("PageFooter"), 0);

    ReportSection& rf = l.reportFooter(QStringLiteral("ReportFooter"), 1785);
    rf.label("lblTotal", "T O T A L:", {debito - 120 - 1300, 142, 1300, 283}, negrita);
    rf.field("TxtSumDebito", {}, {debito, 142, ancho, 283}, kMonto, letra, ReportAlign::Right);
    rf.field("TxtSumCredito", {}, {credito, 142, ancho, 283}, kMonto, letra, ReportAlign::Right);
    rf.field("TxtSumSaldo", {}, {saldo, 142, ancho, 283}, kMonto, letra, ReportAlign::Right);
    rf.hline("linTotal", debito, 14031, 425);
    rf.hline("linFirma", 5244, 8504, 1559);
    rf.label("lblFirma", "Firma Contador(a) Municipal", {0, 1559, 14031, 283}, letras.columna, ReportAlign::Center);
}

RowStream RprLibroMayor::Lineas(Connection& con, const QString& cuenta, const QDate& desde, const QDate& hasta)
{
    // The workbook lists the same lines in the same order: both show the
    // same running balance after each line.
    const ModConta::SeleccionLineas lineas = seleccion(con, Utilities::SinBlancosFinales(cuenta), desde, hasta);
    return con.Stream(QStringLiteral("select A.NumPartida as NumPartida, A.TipoDocumento as TipoDocumento, "
                                     "A.NumDocumento as NumDocumento, A.DescripcionPartida as DescripcionPartida, "
                                     "A.FechaPartida as FechaPartida, B.Debito as Debito, B.Credito as Credito, "
                                     "count(*) over () as Lineas ") +
                          lineas.sql + ModConta::OrdenLibroMayor(),
                      lineas.valores);
}

ReportPreview* RprLibroMayor::Muestra(const CamposLibro& campos)
{
    setCampos(campos);
    ReportPreview* preview = LibroImpreso::Muestra(*this, totalLineas_);
    filas_.close();
    return preview;
}

void RprLibroMayor::ReportStart()
{
    corrido_ = {};
    totalLineas_ = 0;
    filas_.close();
    primeraLeida_ = false;

    setOrientation(PageOrientation::Portrait);
    LibroImpreso::LlenaEncabezado(*this, campos_);
    control(QStringLiteral("tXTCuenta2")).setText(QString());
    control(QStringLiteral("TxtSaldoAnterior")).setText(QString());

    Connection& con = deConta().ConConta;
    const QString codigo = Utilities::SinBlancosFinales(campos_.txtCuenta);
    const Recordset cuenta = con.Execute(
        QStringLiteral("select CtaContable, NombreCta from Catalogo where CtaContable = ?"), {codigo});
    // An account missing from the chart: the header alone, on a portrait
    // page, with zero totals.
    if (cuenta.isEOF())
        return;
    control(QStringLiteral("tXTCuenta2"))
        .setText(cuenta.text(QStringLiteral("CtaContable")) + QStringLiteral(" - ") + cuenta.text(QStringLiteral("NombreCta")));

    const QDate desde = Utilities::LeeFecha(campos_.txtFechaDesde);
    const QDate hasta = Utilities::LeeFecha(campos_.txtFechaHasta);
    // The lines stream on a connection of their own, so that nothing else
    // waits on ConConta while the book is laid out. Their first line brings
    // their count for the progress.
    if (desde.isValid() && hasta.isValid()) {
        filas_ = Lineas(deConta().ContaCon, codigo, desde, hasta);
        if (filas_.next()) {
            totalLineas_ = filas_.integer(QStringLiteral("Lineas"));
            primeraLeida_ = true;
        }
    }
    if (totalLineas_ == 0) {
        filas_.close();
        cancel();
        return;
    }

    ParametrosReporte.cSaldoInicialCta = Money();
    // The book opens as "Movimientos por cuenta" does: with the balance
    // before the start date and the opening entries listed in the range,
    // which then move neither the totals nor the running balance; the
    // opening plus the totals is the final balance.
    corrido_.saldo = MovimientosCuenta::SaldoInicialDelLibro(campos_.txtCuenta, desde, hasta);
    control(QStringLiteral("TxtSaldoAnterior")).setText(corrido_.saldo.format(QStringLiteral("#,###,##0.00")));

    col_ = {filas_.column(QStringLiteral("FechaPartida")), filas_.column(QStringLiteral("NumPartida")),
            filas_.column(QStringLiteral("NumDocumento")), filas_.column(QStringLiteral("DescripcionPartida")),
            filas_.column(QStringLiteral("Debito")), filas_.column(QStringLiteral("Credito")),
            filas_.column(QStringLiteral("TipoDocumento"))};
    setOrientation(PageOrientation::Landscape);
}

void RprLibroMayor::DetailFormat()
{
    if (primeraLeida_)
        primeraLeida_ = false;
    else if (!filas_.isOpen() || !filas_.next()) {
        skipDetail();
        return;
    }
    const Money debito = filas_.money(col_.debito);
    const Money credito = filas_.money(col_.credito);
    control(QStringLiteral("TxtFecha")).setText(filas_.date(col_.fecha).toString(QStringLiteral("dd/MM/yyyy")));
    control(QStringLiteral("TxtCuenta")).setText(filas_.text(col_.partida));
    control(QStringLiteral("TxtDoc")).setText(filas_.text(col_.documento));
    control(QStringLiteral("TxtNombre")).setText(filas_.text(col_.detalle));
    control(QStringLiteral("TxtDebito")).setText(debito.format(kMonto));
    control(QStringLiteral("TxtCredito")).setText(credito.format(kMonto));
    control(QStringLiteral("TxtSaldo"))
        .setText(corrido_.suma(filas_.text(col_.tipo), debito, credito).format(kMonto));
    formatDetailAgain();
}

void RprLibroMayor::ReportFooterFormat()
{
    control(QStringLiteral("TxtSumDebito")).setText(corrido_.debitos.format(kMonto));
    control(QStringLiteral("TxtSumCredito")).setText(corrido_.creditos.format(kMonto));
    control(QStringLiteral("TxtSumSaldo")).setText(corrido_.saldo.format(kMonto));
}

void RprLibroMayor::ReportEnd() { filas_.close(); }
