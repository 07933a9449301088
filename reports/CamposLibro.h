#pragma once
// The report window's fields that the journal and general-ledger books, printed
// and as workbooks, read while they run, as the window shows them.
#include <QString>

struct CamposLibro {
    QString txtFechaDesde;   // start date as typed, day first ("01/03/2026")
    QString txtFechaHasta;   // end date as typed
    QString txtCuenta;       // the general-ledger book's account code as typed
};
