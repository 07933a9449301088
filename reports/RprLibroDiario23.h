#pragma once
// The printed journal book ("Libro Diario") of a date range: every line of
// the entries dated in the range, summed per account within each entry, in
// date and document order; the entry's date, numbers and document type on
// the first line of each document, and again on the first line of a page a
// document goes on to; the debit and credit totals at the end and the
// municipal accountant's signature line. Letter paper, landscape.
//
// The report window's printed run of kind 40, once its dates are checked
// and the range has lines:
//
//   RprLibroDiario23 libro;
//   libro.Muestra({txtFechaDesde->text(), txtFechaHasta->text(), {}});
//
// The lines are read one at a time and the pages spooled, so a book of any
// length keeps memory flat; a range without lines shows nothing and says
// nothing. The book writes nothing to the database.
#include "CamposLibro.h"
#include "catalog/NombreCuentaAnterior.h"
#include "platform/db/Money.h"
#include "platform/db/RowStream.h"
#include "platform/print/PageLayoutReport.h"

#include <QDate>

class Connection;
class ReportPreview;

class RprLibroDiario23 : public PageLayoutReport {
public:
    RprLibroDiario23();

    // The report window's fields read by the next run.
    void setCampos(const CamposLibro& campos) { campos_ = campos; }
    // Runs the book with its progress and previews it; nullptr when nothing
    // is shown (no lines, cancelled, or a failure, shown in an OK box).
    ReportPreview* Muestra(const CamposLibro& campos);

    // The number of printed lines of the range (groups of lines per
    // account within date, document, entry number and document type),
    // without reading them.
    static qint64 CuentaLineas(Connection& con, const QDate& desde, const QDate& hasta);
    // Whether the range has a line to print, asked without counting or
    // reading the lines.
    static bool HayLineas(Connection& con, const QDate& desde, const QDate& hasta);
    // Those lines, read one at a time in the book's order (date, document
    // number as text with none first, then entry and account, so that two
    // runs give the same book): CtaContable, NombreCta (the chart's), Debito,
    // Credito, FechaPartida, NumDocumento, NumPartida, NombreDoc. The
    // journal-book workbook writes the same lines in the same order.
    static RowStream Lineas(Connection& con, const QDate& desde, const QDate& hasta);
    // The lines counted by the last run's start.
    qint64 totalLineas() const { return totalLineas_; }

protected:
    void ReportStart() override;
    void DetailFormat() override;
    void ReportFooterFormat() override;
    void ReportEnd() override;

private:

    CamposLibro campos_;
    // Run state, reset by every run's start.
    Money cSumaDebito;
    Money cSumaCredito;
    QString sDocAnterior;
    bool primeraLinea_ = true;   // no line printed yet in this run
    qint64 totalLineas_ = 0;
    RowStream filas_;
    // Prior-year names looked up in this run, by account code.
    NombresAnteriores nombresAnteriores_;
};
