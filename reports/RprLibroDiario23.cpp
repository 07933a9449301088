#include "RprLibroDiario23.h"

#include "LibroImpreso.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/DeConta.h"
#include "shell/LetrasInforme.h"
#include "shell/Utilities.h"

namespace {

const QString kMonto = QStringLiteral("#,##0.00");

// Lines on an account missing from the chart or of an entry whose document
// type has no row are not printed (the joins drop them).
const QString kFuente = QStringLiteral(
    "from Transaccion inner join Catalogo on Transaccion.CtaContable = Catalogo.CtaContable "
    "inner join Partida on Transaccion.PartSequencial = Partida.PartSequencial "
    "inner join Documento on Partida.TipoDocumento = Documento.CodigoDoc "
    "where Partida.FechaPartida between ? and ? ");
// Two entries that agree in date, document, entry number and type print as
// one.
const QString kSeleccion = kFuente + QStringLiteral(
    "group by Transaccion.CtaContable, Catalogo.NombreCta, Partida.FechaPartida, Partida.NumDocumento, "
    "Partida.NumPartida, Documento.NombreDoc");

// Date, then document number as text ("10" before "9", none first); then
// the entry's key, and its accounts in the order their first line was
// typed, so every run prints the same.
const QString kLineas = QStringLiteral(
    "select Transaccion.CtaContable, Catalogo.NombreCta, sum(Transaccion.Debito) as Debito, "
    "sum(Transaccion.Credito) as Credito, Partida.FechaPartida, Partida.NumDocumento, Partida.NumPartida, "
    "Documento.NombreDoc ") + kSeleccion + QStringLiteral(
    " order by Partida.FechaPartida, coalesce(Partida.NumDocumento, ''), min(Partida.PartSequencial), "
    "min(Transaccion.IdTransaccion)");

} // namespace

RprLibroDiario23::RprLibroDiario23()
{
    const ReportFont negrita{QStringLiteral("Arial"), 10, true};
    const LetrasInforme letras;
    const ReportFont detalle{QStringLiteral("Arial"), 8};
    const ReportFont total{QStringLiteral("Arial"), 9};

    ReportLayout& l = layout();
    l.title = QStringLiteral("Libro Diario");
    l.orientation = PageOrientation::Landscape;
    l.margins = {840, 840, 840, 840};
    l.width = 15015;
    l.font = {QStringLiteral("Arial"), 10};

    ReportSection& rh = l.reportHeader(QStringLiteral("ReportHeader"), 1140);
    rh.label("lblTitulo", "REPORTE DE LIBRO DIARIO", {195, 150, 3855, 283}, negrita);
    // The range's box ends at its "A", before the end date.
    rh.label("lblRango", QStringLiteral("DE") + QString(29, ' ') + QStringLiteral("A"), {4185, 150, 2150, 283}, negrita);
    rh.field("TxtDe", {}, {4560, 165, 1065, 283}, QStringLiteral("dd/mm/yyyy"));
    rh.field("TxtAF", {}, {6435, 150, 1260, 283}, QStringLiteral("dd/mm/yyyy"));
    LibroImpreso::Municipio(rh);

    // Two columns of amounts, each as wide as the widest figure money prints
    // (a total: -999,999,999,999,999.99, 8 points on the lines, 9 in the
    // totals), a gutter apart, at the right edge; the totals end where their
    // columns' figures end, and the account name wraps in what they leave.
    const int ancho = 1800, anchoTotal = 2030, finCredito = 14882, finDebito = finCredito - anchoTotal - 120;

    ReportSection& ph = l.pageHeader(QStringLiteral("PageHeader"), 405);
    ph.hline("linEncabezado1", 0, 14882, 142);
    ph.hline("linEncabezado2", 0, 14882, 425);
    ph.label("lblFecha", "Fecha", {142, 142, 992, 283}, letras.columna);
    ph.label("lblNoPartida", "No.Partida", {1134, 142, 1134, 283}, letras.columna, ReportAlign::Center);
    ph.label("lblNoDoc", "No. Doc.", {2409, 142, 993, 283}, letras.columna, ReportAlign::Center);
    ph.label("lblTpoDoc", "Tpo. Doc.", {3543, 142, 1418, 283}, letras.columna, ReportAlign::Center);
    ph.label("lblCuenta", "Cuenta", {5102, 142, 1418, 283}, letras.columna, ReportAlign::Center);
    ph.label("lblNombreCuenta", "Nombre Cuenta", {6661, 142, 3260, 283}, letras.columna);
    ph.label("lblDebito", "Debito", {finDebito - ancho, 142, ancho, 283}, letras.columna, ReportAlign::Right);
    ph.label("lblCredito", "Credito", {finCredito - ancho, 142, ancho, 283}, letras.columna, ReportAlign::Right);

    // The entry's date, number, document and type head its lines: on its
    // first line, and again on the first line of a page it goes on to.
    ReportSection& d = l.detail(QStringLiteral("Detail"), 285);
    d.field("TxtFecha", {}, {142, 0, 992, 283}, QStringLiteral("dd/mm/yyyy"), detalle).setHeadsGroup();
    d.field("TxtNoPartida", {}, {1276, 0, 992, 283}, {}, detalle).setHeadsGroup();
    d.field("TxtNoDoc", {}, {2409, 0, 993, 283}, {}, detalle).setHeadsGroup();
    d.field("TxtTpoDoc", {}, {3543, 0, 1418, 283}, {}, detalle).setHeadsGroup();
    d.field("TxtCuenta", {}, {5244, 0, 1276, 283}, {}, detalle);
    d.field("TxtNombre", {}, {6661, 0, finDebito - ancho - 120 - 6661, 283}, {}, detalle);
    d.field("TxtDebito", {}, {finDebito - ancho, 0, ancho, 283}, kMonto, detalle, ReportAlign::Right);
    d.field("TxtCredito", {}, {finCredito - ancho, 0, ancho, 283}, kMonto, detalle, ReportAlign::Right);
    d.hline("Line69", 0, 14882, 0);

    l.pageFooter(QStringLiteral("PageFooter"), 0);

    ReportSection& rf = l.reportFooter(QStringLiteral("ReportFooter"), 1605);
    rf.hline("linTotal1", finDebito - anchoTotal, 14882, 0);
    rf.label("lblTotal", "T O T A L:", {finDebito - anchoTotal - 120 - 1275, 142, 1275, 283}, negrita);
    rf.field("TxtSumDebito", {}, {finDebito - anchoTotal, 142, anchoTotal, 283}, kMonto, total, ReportAlign::Right);
    rf.field("TxtSumCredito", {}, {finCredito - anchoTotal, 142, anchoTotal, 283}, kMonto, total, ReportAlign::Right);
    rf.hline("linTotal2", finDebito - anchoTotal, 14882, 425);
    rf.hline("linFirma", 5244, 8504, 1417);
    rf.label("lblFirma", "Firma Contador(a) Municipal", {0, 1417, 14031, 283}, letras.columna, ReportAlign::Center);
}

qint64 RprLibroDiario23::CuentaLineas(Connection& con, const QDate& desde, const QDate& hasta)
{
    return con.scalar(QStringLiteral("select count(*) from (select Transaccion.CtaContable ") + kSeleccion +
                          QStringLiteral(") lineas"),
                      {desde, hasta})
        .toLongLong();
}

bool RprLibroDiario23::HayLineas(Connection& con, const QDate& desde, const QDate& hasta)
{
    return con.scalar(QStringLiteral("select case when exists (select 1 ") + kFuente + QStringLiteral(") then 1 else 0 end"),
                      {desde, hasta})
               .toInt() == 1;
}

RowStream RprLibroDiario23::Lineas(Connection& con, const QDate& desde, const QDate& hasta)
{
    return con.Stream(kLineas, {desde, hasta});
}

ReportPreview* RprLibroDiario23::Muestra(const CamposLibro& campos)
{
    setCampos(campos);
    ReportPreview* preview = LibroImpreso::Muestra(*this, totalLineas_);
    filas_.close();
    return preview;
}

void RprLibroDiario23::ReportStart()
{
    cSumaDebito = Money();
    cSumaCredito = Money();
    sDocAnterior.clear();
    primeraLinea_ = true;
    totalLineas_ = 0;
    filas_.close();
    nombresAnteriores_.limpia();

    LibroImpreso::LlenaEncabezado(*this, campos_);

    const QDate desde = Utilities::LeeFecha(campos_.txtFechaDesde);
    const QDate hasta = Utilities::LeeFecha(campos_.txtFechaHasta);
    if (desde.isValid() && hasta.isValid())
        totalLineas_ = CuentaLineas(deConta().ConConta, desde, hasta);
    if (totalLineas_ == 0) {
        cancel();
        return;
    }
    // The lines stream on a connection of their own: the prior-year names
    // are looked up on ConConta meanwhile.
    filas_ = Lineas(deConta().ContaCon, desde, hasta);
    setOrientation(PageOrientation::Landscape);
}

void RprLibroDiario23::DetailFormat()
{
    if (!filas_.isOpen() || !filas_.next()) {
        skipDetail();
        return;
    }
    const QString doc = filas_.text(QStringLiteral("NumDocumento"));
    const bool primera = doc != sDocAnterior;
    const QDate fecha = filas_.date(QStringLiteral("FechaPartida"));
    // A line of the document above prints its entry columns only where a
    // page begins with it. The book's first line, when it has no document
    // number, matches the empty start and prints none.
    const bool sinColumnas = !primera && primeraLinea_;
    control(QStringLiteral("TxtFecha")).setText(sinColumnas ? QString() : fecha.toString(QStringLiteral("dd/MM/yyyy")));
    control(QStringLiteral("TxtNoPartida")).setText(sinColumnas ? QString() : filas_.text(QStringLiteral("NumPartida")));
    control(QStringLiteral("TxtNoDoc")).setText(sinColumnas ? QString() : doc);
    control(QStringLiteral("TxtTpoDoc")).setText(sinColumnas ? QString() : filas_.text(QStringLiteral("NombreDoc")));
    control(QStringLiteral("Line69")).setVisible(primera);
    if (primera)
        sDocAnterior = doc;
    else
        continuesGroup();
    primeraLinea_ = false;

    const QString cuenta = filas_.text(QStringLiteral("CtaContable"));
    control(QStringLiteral("TxtCuenta")).setText(cuenta);
    control(QStringLiteral("TxtNombre"))
        .setText(nombresAnteriores_.nombre(deConta().ConConta, fecha, cuenta, filas_.text(QStringLiteral("NombreCta"))));

    const Money debito = filas_.money(QStringLiteral("Debito"));
    const Money credito = filas_.money(QStringLiteral("Credito"));
    control(QStringLiteral("TxtDebito")).setText(debito.format(kMonto));
    control(QStringLiteral("TxtCredito")).setText(credito.format(kMonto));
    cSumaDebito += debito;
    cSumaCredito += credito;
    formatDetailAgain();
}

void RprLibroDiario23::ReportFooterFormat()
{
    control(QStringLiteral("TxtSumDebito")).setText(cSumaDebito.format(kMonto));
    control(QStringLiteral("TxtSumCredito")).setText(cSumaCredito.format(kMonto));
}

void RprLibroDiario23::ReportEnd() { filas_.close(); }
