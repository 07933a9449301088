#pragma once
// What the designs of the printed statements share: their faces, and the
// title lines and page footer of the portrait statements 9000 twips wide
// (the subsidiary ledgers, the monthly income statement, the notes, the
// income statement of a month and the movements per account).
#include "platform/print/ReportLayout.h"

#include <QString>

namespace Estados {

// The faces, in the order a report unpacks them:
//   const auto [titulo, subtitulo, negrita, pie] = Estados::LetrasInforme{};
struct LetrasInforme {
    ReportFont titulo{QStringLiteral("Arial"), 12, true};       // the municipality
    ReportFont subtitulo{QStringLiteral("Arial"), 9.75, true};  // the report's name
    ReportFont negrita{QStringLiteral("Arial"), 8.25, true};    // period, headings and totals
    ReportFont pie{QStringLiteral("Courier"), 9.75};            // the page footer
};

// Three centred lines: lblNombreAlcaldia, the report's name in the label
// `nombreTitulo` and lblPeriodo (filled at run time).
void TitulosDePagina(ReportSection& ph, const QString& nombreTitulo, const QString& titulo);

// The print date, lblNombreModulo and "Pág." with the page number, in the
// labels named `fecha`, `pag` and `numero`.
void PieDePagina(ReportSection& pf, const QString& fecha, const QString& pag, const QString& numero);

} // namespace Estados
