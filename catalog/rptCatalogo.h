#pragma once
#include "platform/print/BandedReport.h"

// The printed chart of accounts of one account type: code, name, parent
// code, operable flag and level, one line per account in code order, under
// the name of the type listed. It reads the rows of the command VistaCatTipo,
// which the caller runs with the type's code before showing it:
//
//   if (deConta().rsVistaCatTipo().State()) deConta().rsVistaCatTipo().Close();
//   deConta().VistaCatTipo({tipo});
//   rptCatalogo report;
//   report.sTipoCuenta = nombreDelTipo;
//   report.setOrientation(PageOrientation::Portrait);
//   report.Show();
class rptCatalogo : public BandedReport {
public:
    rptCatalogo();

    // The name of the account type listed: the subtitle line reads
    // "Tipo de Cuenta: Activos".
    QString sTipoCuenta;

protected:
    void Initialize() override;
    void Activate() override;
};
