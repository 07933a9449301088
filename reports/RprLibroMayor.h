#pragma once
// The printed general-ledger book ("Libro Mayor") of one account for a date
// range: the account's code and name, its opening balance ("SALDO
// ANTERIOR"), every line of the range booked to the account or to any
// account whose code begins with it, each with the running balance after
// it, the debit and credit totals, the final balance and the municipal
// accountant's signature line. Letter paper, landscape. Its figures are
// those of "Movimientos por cuenta": the opening-entry lines of the range
// are listed but open the book with the balance before it, moving neither
// the totals nor the running balance, so that the opening plus the debits
// less the credits is the final balance (MovimientosCuenta::Corrido).
//
// The report window's printed run of kind 41, once its dates are checked
// (the account is the book's own business):
//
//   RprLibroMayor libro;
//   libro.Muestra({txtFechaDesde->text(), txtFechaHasta->text(), txtCuenta->text()});
//
// An account missing from the chart (an empty one included) gives a
// portrait book with its header only and zero totals; an account with no
// line in the range gives nothing, without a message. The lines are read
// one at a time and the pages spooled. The book writes nothing to the
// database.
#include "CamposLibro.h"
#include "platform/db/Money.h"
#include "platform/db/RowStream.h"
#include "platform/print/PageLayoutReport.h"
#include "statements/MovimientosCuenta.h"

#include <QDate>

class Connection;
class ReportPreview;

class RprLibroMayor : public PageLayoutReport {
public:
    RprLibroMayor();

    void setCampos(const CamposLibro& campos) { campos_ = campos; }
    // Runs the book with its progress and previews it; nullptr when nothing
    // is shown (no lines, cancelled, or a failure, shown in an OK box).
    ReportPreview* Muestra(const CamposLibro& campos);

    // The lines of the range whose code begins with the code, read one at
    // a time in the order the book prints them: NumPartida, TipoDocumento,
    // NumDocumento, DescripcionPartida, FechaPartida, Debito, Credito, and
    // on every line Lineas, how many there are (counted by the engine as it
    // reads them for the order, so the progress needs no second read of the
    // book). The connection runs nothing else while the stream is open.
    static RowStream Lineas(Connection& con, const QString& cuenta, const QDate& desde, const QDate& hasta);
    qint64 totalLineas() const { return totalLineas_; }

protected:
    void ReportStart() override;
    void DetailFormat() override;
    void ReportFooterFormat() override;
    void ReportEnd() override;

private:
    CamposLibro campos_;
    // Run state, reset by every run's start: the totals and the running
    // balance from the opening.
    MovimientosCuenta::Corrido corrido_;
    qint64 totalLineas_ = 0;
    RowStream filas_;
    bool primeraLeida_ = false;   // the stream stands on a line not yet laid out
    // The lines' columns, found once per run.
    struct Columnas {
        int fecha = -1, partida = -1, documento = -1, detalle = -1, debito = -1, credito = -1, tipo = -1;
    } col_;
};
