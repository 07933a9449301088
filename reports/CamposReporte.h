#pragma once
// The values of the report window's fields at the moment "Imprimir" was
// pressed. The books and the report workbooks take the period, the account
// and the other parameters from here; no code outside the report window
// reads its controls, so a report laid out later (or a field the user edits
// meanwhile) never changes what was asked for.
#include <QDate>
#include <QString>
#include <QVariant>

struct CamposReporte {
    // The date boxes "Fecha Inicial:" and "Fecha Final:" as shown: every
    // position of the mask "##/##/####", "_" where nothing was typed
    // ("__/__/____" for an empty box).
    QString txtFechaDesde;
    QString txtFechaHasta;
    // The account box (the account code, or the level of kinds 6, 7 and 8),
    // as typed, blanks included.
    QString txtCuenta;
    // The month (at most 2 characters) and year (at most 4) boxes, as typed.
    QString txtMes;
    QString txtAno;
    // "Todos" ticked: every document type.
    bool ChkTodos = false;
    // The combo's displayed text ("" when nothing is chosen) and its bound
    // value: CodigoDoc of the document type for kind 1, CodigoTipoCuenta of
    // the account type for kinds 5 and 10 (an invalid QVariant when nothing
    // is chosen).
    QString DCTexto;
    QVariant DCValor;

    // The date of a date box's text: only a box with every position typed
    // and a real day is a date ("31/02/2026" and "01/03/20__" are not);
    // otherwise an invalid QDate.
    static QDate Fecha(const QString& textoCaja);
    QDate FechaDesde() const { return Fecha(txtFechaDesde); }
    QDate FechaHasta() const { return Fecha(txtFechaHasta); }
};
