#pragma once
#include "platform/print/BandedReport.h"

// The registered entries of a date range, one block per entry: its number,
// date and description, its lines summed per account, and its totals.
// rptPartidas prints every document type (command VistaPartidas),
// rptPartidas2 one type (command VistaPartida2); the caller runs the
// command, calls PrintTitles with the period and shows the report.
class rptPartidas : public BandedReport {
public:
    rptPartidas();
    void PrintTitles(const QString& stitle) { setCaption(QStringLiteral("lblTitle"), stitle); }

protected:
    explicit rptPartidas(bool oneType);
    void Initialize() override;
};

class rptPartidas2 : public rptPartidas {
public:
    rptPartidas2();
};
