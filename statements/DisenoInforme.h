#pragma once
// What the designs of the printed statements share beyond the faces of
// every report (shell/LetrasInforme.h): the title lines and page footer of
// the portrait statements 9000 twips wide (the subsidiary ledgers, the
// monthly income statement, the notes, the income statement of a month and
// the movements per account).
#include "platform/print/ReportLayout.h"
#include "shell/LetrasInforme.h"

#include <QString>

namespace Estados {

// Three centred lines: lblNombreAlcaldia, the report's name in the label
// `nombreTitulo` and lblPeriodo (filled at run time).
void TitulosDePagina(ReportSection& ph, const QString& nombreTitulo, const QString& titulo);

// The print date, lblNombreModulo and "Pág." with the page number, in the
// labels named `fecha`, `pag` and `numero`.
void PieDePagina(ReportSection& pf, const QString& fecha, const QString& pag, const QString& numero);

} // namespace Estados
