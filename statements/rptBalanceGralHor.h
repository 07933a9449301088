#pragma once
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"
#include "platform/print/BandedReport.h"

#include <QDate>

// The balance sheet of one month in two columns, landscape: assets on the
// left, liabilities and capital on the right, paired line by line by
// position (not by code), then "Activos:" and "Pasivo + Capital:". Unlike
// the printed balance sheet it sums no entry lines and folds no result: it
// reads the totals stored in the chart for the month in process and the
// closing snapshot (Cierre) for a closed month. No window opens it yet:
//
//   rptBalanceGralHor r;
//   r.SetupData(QDate(2026, 2, 1), 3);   // the first day of the month; errors reach the caller
//   r.Show();
class rptBalanceGralHor : public BandedReport {
public:
    rptBalanceGralHor();

    // The balance of the level-1 asset account (of two, the later in code
    // order) and the sum of the credit-positive balances of the level-1
    // liability and capital accounts.
    Money cTotalActivos;
    Money cTotalPasivoCapital;

    // Builds both columns of the month whose first day is dFecha, down to
    // level nNivel (liabilities no deeper than level 3 whatever the level;
    // capital to the level), the totals and the period caption.
    //  - dFecha = MesActivoInicio: each account's stored
    //    DebitoAcumulado - CreditoAcumulado + DebitoMensual - CreditoMensual
    //    (an empty total counts as 0);
    //  - InicioSistema <= dFecha < MesActivoInicio: the Cierre row of the
    //    account for that month, SaldoDebe - SaldoHaber + Debito - Credito
    //    (a month without a snapshot lists no account);
    //  - any other date is refused with kAntesDelInicio (before
    //    InicioSistema) or kSinDatosAun.
    // Errors and refusals reach the caller as DbError; nothing to show then.
    void SetupData(const QDate& dFecha, qint16 nNivel);

    // The rows laid out (assets with the paired right side in NombreCtaCr
    // and AcumuladoCr).
    const Recordset& tabla() const { return izquierda_; }

    inline static const QString kAntesDelInicio =
        QStringLiteral("No existen datos para períodos anteriores al inicio del sistema..!");
    inline static const QString kSinDatosAun = QStringLiteral("Aún no existen datos para el período solicitado...!");

protected:
    void Initialize() override;
    // The totals and the module title are written into their labels at
    // every lay-out, as the preview's activation did.
    void Activate() override;

private:
    Recordset izquierda_;
};
