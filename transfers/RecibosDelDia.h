#pragma once
#include "RecibosTesoreria.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class Connection;

// The interactive transfer of one day's treasury receipts (window
// frmImpFromTes22): the valid, unsent receipts of the day become one entry
// "R" each, credits to the accounts of their lines and of their surcharges
// and interest, the cash debit of the whole amount. Built on the automatic
// treasury transfer's steps (RecibosTesoreria): the same reading, the same
// assembly per receipt, the same writer; only the cash account counterparts
// every receipt, each line is a credit of its own, and the income type is
// CuentaIngreso.Tipo.
namespace RecibosDelDia {

inline const QString kFechaInvalida = QStringLiteral("Debe ingresar una fecha válida.");
inline const QString kNingunRegistro = QStringLiteral("Ningún registro fue encontrado para el día solicitado..!");

// The cash account as each activation of the window reads it.
struct LecturaCaja {
    std::optional<RecibosTesoreria::Cuenta> caja;   // the account and its name, when valid
    QString mensaje;       // kSinParametros, kSinCuentaCaja or kCajaNoExiste
    bool cierra = false;   // kCajaNoExiste: the window closes
};
LecturaCaja LeeCaja(Connection& con);

struct Busqueda {
    bool consultada = false;           // the search read the day (it may have found nothing)
    QDate dia;
    QStringList mensajes;              // what the user is told, in order
    RecibosTesoreria::Armado armado;   // the preview: per receipt its lines, surcharges and interest, cash debit
    QVector<RecibosTesoreria::ReciboExcluido> excluidos;
};

// The search of `dia`: without a SystemParam row kSinSystemParam, without a
// valid date kFechaInvalida, both before anything is read; a day without a
// pending receipt kNingunRegistro. A receipt with a line whose income code
// reaches no account of the chart is left out whole and named after the
// search (RecibosTesoreria::MensajeNoTrasladados). Database errors reach the
// caller.
Busqueda BuscaMovimientos(Connection& con, const QDate& dia, const RecibosTesoreria::Cuenta& caja);

struct Totales {
    Money debitos;
    Money creditos;
};
// The preview's sums (an empty amount counts 0).
Totales SumaTotales(const RecibosTesoreria::Armado& armado);

} // namespace RecibosDelDia
