#pragma once
#include "AvanceLibro.h"
#include "platform/db/Money.h"
#include "reports/CamposLibro.h"
#include "shell/ModConta.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class Connection;
// The general-ledger book of one account as a workbook: every entry line
// whose account code begins with the account text, dated in the period, by
// date and document number, with the opening amount, the running balance and
// the totals, the figures of the printed book: the opening-entry lines of the
// period are listed but open the book, moving neither the running balance nor
// the totals, whose formulas leave their rows out. The account text works as
// a code prefix, so a parent account gives the book of its whole branch. The
// report window's kind 41 with Excel output makes a fresh instance per run:
//
//     McLibroMayor libro({txtFechaDesde->text(), txtFechaHasta->text(), txtCuenta->text()});
//     libro.CrearReporte(primeraFecha, ultimaFecha);
//     libro.SendToExcel();
//
// The lines are not held: CrearReporte keeps their selection and the
// opening figures, and SendToExcel streams the lines into a workbook written
// to its file as it grows, so a book of any size runs in flat memory.
// Nothing is written to the database.
class McLibroMayor {
public:
    explicit McLibroMayor(const CamposLibro& campos);

    // Reports the progress of the sheet (line n of N); answering false stops
    // it. Without one, a progress dialog appears once the work has lasted a
    // second ("Escribiendo línea n de N", "Cancelar").
    using Avance = AvanceLibro::Avance;
    void setAvance(Avance avance) { avance_ = std::move(avance); }
    // The day the sheet says it was made (today unless set).
    void setHoy(const QDate& dia) { hoy_ = dia; }

    // Counts the lines of the book and computes the opening figures. The
    // arguments are not used: the period comes from the date texts of the
    // fields. Without a Parametro row, or without a line of the prefix in the
    // period, the book stays empty. Sets ParametrosReporte.cSaldoInicialCta
    // to 0. A date text that is not a date fails with "Debe ingresar una
    // fecha valida." (DbError); database errors reach the caller.
    void CrearReporte(const QDate& dFecha, const QDate& dFecha2);

    // Writes the book into a new workbook and hands it to the user's
    // spreadsheet program in a file of its own. An empty book, an account
    // text that is not exactly the code of a chart account, or a stop asked
    // for through the progress leave no file, open nothing and say nothing.
    // A book whose lines would pass the sheet's last row fails with
    // sheet::SheetError naming its lines and the limit before anything is
    // written.
    // Errors of the workbook (sheet::SheetError) or of the database reach the
    // caller; then no file is left and nothing opens.
    void SendToExcel();

    // What CrearReporte left.
    int lineas() const { return lineas_; }   // N, the lines of the book
    Money cSaldoApertura;   // shown beside "Saldo Anterior:" (MovimientosCuenta::SaldoInicialDelLibro)
    Money vSaldo;           // the running balance: from the opening, the final balance once written

private:
    ModConta::SeleccionLineas lineasDelLibro(Connection& con) const;
    QString sqlLineas(const ModConta::SeleccionLineas& lineas) const;

    CamposLibro campos_;
    QString prefijo_;   // the account text without trailing blanks
    int largo_ = 0;     // its length without surrounding blanks
    QDate desde_, hasta_;
    int lineas_ = 0;
    Avance avance_;
    // The progress, up from the first statement on (AvanceLibro::abre).
    std::unique_ptr<AvanceLibro> avanceLibro_;
    QDate hoy_;
};
