#include "RprLibroMayor.h"

#include "LibroImpreso.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/LetrasInforme.h"
#include "shell/ModConta.h"
#include "shell/Utilities.h"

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
    const ReportFont detalle{QStringLiteral("Arial"), 9};
    const LetrasInforme letras;

    ReportLayout& l = layout();
    l.title = QStringLiteral("Libro Mayor");
    l.orientation = PageOrientation::Landscape;
    // 840 across the page, 940 at its top and bottom.
    l.margins = {840, 940, 840, 940};
    l.width = 14055;
    l.font = {QStringLiteral("Arial"), 10};

    ReportSection& rh = l.reportHeader(QStringLiteral("ReportHeader"), 1410);
    rh.label("lblTitulo", "REPORTE DE LIBRO MAYOR", {142, 142, 3118, 283}, negrita);
    rh.label("lblRango", QStringLiteral("DE") + QString(29, ' ') + QStringLiteral("A"), {3260, 142, 2693, 283}, negrita);
    rh.field("TxtDe", {}, {3685, 142, 1134, 283}, QStringLiteral("dd/mm/yyyy"));
    rh.field("TxtAF", {}, {5528, 142, 1275, 283}, QStringLiteral("dd/mm/yyyy"));
    rh.label("lblCuenta", "CUENTA:", {6945, 142, 992, 283}, negrita);
    rh.field("tXTCuenta2", {}, {7937, 142, 5528, 283});
    LibroImpreso::Municipio(rh);
    // The box holds the widest balance an account can have, with a sign.
    rh.label("lblSaldoAnterior", "SALDO ANTERIOR", {9480, 1134, 2220, 283}, negrita, ReportAlign::Center);
    rh.box("boxSaldoAnterior", {11790, 992, 2241, 425});
    rh.field("TxtSaldoAnterior", {}, {11880, 1134, 2010, 283}, QStringLiteral("#,###,##0.00"), negrita, ReportAlign::Right);

    ReportSection& ph = l.pageHeader(QStringLiteral("PageHeader"), 405);
    ph.hline("linEncabezado1", 0, 14031, 0);
    ph.hline("linEncabezado2", 0, 14031, 283);
    ph.label("lblFecha", "Fecha", {142, 0, 1417, 283}, negrita);
    ph.label("lblNoPartida", "No. Partida", {1417, 0, 1134, 283}, negrita);
    ph.label("lblNoDoc", "No. Doc.", {2835, 0, 1134, 283}, negrita);
    ph.label("lblDetalle", "Detalle", {4110, 0, 5528, 283}, negrita, ReportAlign::Center);
    ph.label("lblDebito", "Debito", {9071, 0, 1417, 283}, negrita, ReportAlign::Right);
    ph.label("lblCredito", "Credito", {11055, 0, 1417, 283}, negrita, ReportAlign::Right);
    ph.label("lblSaldo", "Saldo", {12614, 0, 1417, 283}, negrita, ReportAlign::Right);

    ReportSection& d = l.detail(QStringLiteral("Detail"), 255);
    d.field("TxtFecha", {}, {142, 0, 1275, 283}, QStringLiteral("dd/mm/yyyy"), detalle);
    d.field("TxtCuenta", {}, {1559, 0, 850, 283}, {}, detalle);
    d.field("TxtDoc", {}, {2835, 0, 850, 283}, {}, detalle);
    d.field("TxtNombre", {}, {4110, 0, 5528, 283}, {}, detalle);
    d.field("TxtDebito", {}, {9071, 0, 1417, 283}, kMonto, detalle, ReportAlign::Right);
    d.field("TxtCredito", {}, {11055, 0, 1417, 283}, kMonto, detalle, ReportAlign::Right);
    d.field("TxtSaldo", {}, {12614, 0, 1417, 283}, kMonto, detalle, ReportAlign::Right);
    d.hline("linDetalle", 0, 14031, 283);

    l.pageFooter(QStringLiteral("PageFooter"), 0);

    ReportSection& rf = l.reportFooter(QStringLiteral("ReportFooter"), 1785);
    rf.label("lblTotal", "T O T A L:", {6520, 142, 1275, 283}, negrita);
    rf.field("TxtSumDebito", {}, {8646, 142, 1700, 283}, kMonto, detalle, ReportAlign::Right);
    rf.field("TxtSumCredito", {}, {10772, 142, 1700, 283}, kMonto, detalle, ReportAlign::Right);
    rf.field("TxtSumSaldo", {}, {12614, 142, 1417, 283}, kMonto, detalle, ReportAlign::Right);
    rf.hline("linTotal", 8362, 14031, 425);
    rf.hline("linFirma", 5244, 8504, 1559);
    rf.label("lblFirma", "Firma Contador(a) Municipal", {0, 1559, 14031, 283}, letras.columna, ReportAlign::Center);
}

RowStream RprLibroMayor::Lineas(Connection& con, const QString& cuenta, const QDate& desde, const QDate& hasta)
{
    // Date, then document number as text ("10" before "9", none first);
    // ties broken by the entry's key and the account, so every run prints
    // the same.
    const ModConta::SeleccionLineas lineas = seleccion(con, Utilities::SinBlancosFinales(cuenta), desde, hasta);
    return con.Stream(QStringLiteral("select A.NumPartida as NumPartida, A.NumDocumento as NumDocumento, "
                                     "A.DescripcionPartida as DescripcionPartida, A.FechaPartida as FechaPartida, "
                                     "B.Debito as Debito, B.Credito as Credito, count(*) over () as Lineas ") +
                          lineas.sql +
                          QStringLiteral(" order by A.FechaPartida, coalesce(A.NumDocumento, ''), A.PartSequencial, "
                                         "B.CtaContable"),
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
    cSumaDebito = Money();
    cSumaCredito = Money();
    cSaldo = Money();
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
    // The running balance starts from every line before the start date;
    // the heading shows the same balance unless opening entries were booked
    // to exactly this code in the start date's month, whose net it then
    // shows instead.
    const Money anterior = Utilities::SaldoAnterior(desde, campos_.txtCuenta);
    cSaldo = anterior.rounded(2);
    Money encabezado = anterior;
    const QDate primerDia(desde.year(), desde.month(), 1);
    const Recordset apertura = con.Execute(
        QStringLiteral("select sum(Transaccion.Debito) as Debitos, sum(Transaccion.Credito) as Creditos "
                       "from Partida inner join Transaccion on Partida.PartSequencial = Transaccion.PartSequencial "
                       "where Transaccion.CtaContable = ? and Partida.FechaPartida >= ? and Partida.FechaPartida < ? "
                       "and Partida.TipoDocumento = 'PI'"),
        {codigo, primerDia, primerDia.addMonths(1)});
    const Money netoApertura =
        apertura.isEOF() ? Money() : apertura.money(QStringLiteral("Debitos")) - apertura.money(QStringLiteral("Creditos"));
    if (!netoApertura.isZero())
        encabezado = netoApertura;
    control(QStringLiteral("TxtSaldoAnterior")).setText(encabezado.format(QStringLiteral("#,###,##0.00")));

    col_ = {filas_.column(QStringLiteral("FechaPartida")), filas_.column(QStringLiteral("NumPartida")),
            filas_.column(QStringLiteral("NumDocumento")), filas_.column(QStringLiteral("DescripcionPartida")),
            filas_.column(QStringLiteral("Debito")), filas_.column(QStringLiteral("Credito"))};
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
    cSaldo += debito - credito;
    control(QStringLiteral("TxtSaldo")).setText(cSaldo.format(kMonto));
    cSumaDebito += debito;
    cSumaCredito += credito;
    formatDetailAgain();
}

void RprLibroMayor::ReportFooterFormat()
{
    control(QStringLiteral("TxtSumDebito")).setText(cSumaDebito.format(kMonto));
    control(QStringLiteral("TxtSumCredito")).setText(cSumaCredito.format(kMonto));
    control(QStringLiteral("TxtSumSaldo")).setText(cSaldo.format(kMonto));
}

void RprLibroMayor::ReportEnd() { filas_.close(); }
