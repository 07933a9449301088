#pragma once
#include "AvanceLibro.h"
#include "reports/CamposReporte.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class Connection;
class RowStream;

// The registered entries ("Detalle Partidas Registradas") of a range of
// dates as a workbook, of every document type ("Todos" ticked) or of one:
// each document number a block of a shaded header line (entry number, date,
// description), a row of column titles, one line per account within the
// entry with its summed debits and credits, and a shaded total line whose
// sums cover exactly the block's lines. The report window's kind 1 with
// Excel output, once the range is checked and has entries, makes a fresh
// instance per run:
//
//     MCPartidas partidas(campos);
//     partidas.CrearReporte(primeraFecha, ultimaFecha, tipoDocumento);
//     partidas.SendToExcel();
//
// The lines are not held: CrearReporte keeps the selection, and SendToExcel
// streams it into a workbook written to its file as it grows. Nothing is
// written to the database.
class MCPartidas {
public:
    explicit MCPartidas(const CamposReporte& campos);

    // Reports the progress of the sheet (line n of N); answering false stops
    // it. Without one, a progress dialog appears once the work has lasted a
    // second ("Escribiendo línea n de N", "Cancelar").
    void setAvance(AvanceLibro::Avance avance) { avance_ = std::move(avance); }
    // The day the sheet says it was made (today unless set).
    void setHoy(const QDate& dia) { hoy_ = dia; }

    // Keeps dFecha (the month of the period line) and the selection: the
    // range of the date boxes' texts and, unless "Todos" is ticked, the
    // document type Vtpo. dFecha2 is not read. Without a Parametro row the
    // report stays empty. A box that is not a date fails with "Debe ingresar
    // una fecha valida." (DbError); database errors reach the caller.
    void CrearReporte(const QDate& dFecha, const QDate& dFecha2, const QString& Vtpo);

    // Writes the entries into a new workbook and hands it to the user's
    // spreadsheet program in a file of its own. An empty report (no
    // Parametro row, no line selected) or a stop asked for through the
    // progress leave no file, open nothing and say nothing. A selection
    // whose rows would pass the sheet's last row fails with sheet::SheetError
    // naming its lines and the limit before anything is written. A NULL name in
    // the municipality row, workbook errors (sheet::SheetError) and database
    // errors reach the caller; then no file is left and nothing opens.
    void SendToExcel();

    // The lines of the selection, counted without reading them.
    qint64 CuentaLineas(Connection& con) const;
    // The last row the sheet of the selection's `lineas` lines takes (the
    // last block's total), found without reading the lines.
    qint64 UltimaFila(Connection& con, qint64 lineas) const;

private:
    QString desdeSeleccion() const;
    QVariantList parametros() const;

    CamposReporte campos_;
    QDate dFecha_;
    QDate desde_, hasta_;
    QString tipo_;
    bool todos_ = false;
    bool hayParametro_ = false;
    AvanceLibro::Avance avance_;
    // The progress, up from the first statement on (AvanceLibro::abre).
    std::unique_ptr<AvanceLibro> avanceLibro_;
    QDate hoy_;
};
