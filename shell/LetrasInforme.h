#pragma once
// The faces the printed reports of the system share: the catalogue, the
// registered entries, the entries pending posting, the statements, the
// statement of funds and the books take theirs from here.
#include "platform/print/ReportLayout.h"

#include <QString>

struct LetrasInforme {
    ReportFont titulo{QStringLiteral("Arial"), 12, true};       // the municipality
    ReportFont subtitulo{QStringLiteral("Arial"), 9.75, true};  // the report's name
    ReportFont negrita{QStringLiteral("Arial"), 8.25, true};    // period, headings and totals
    ReportFont columna{QStringLiteral("Arial"), 9, true};       // larger headings and the signature line
    ReportFont pie{QStringLiteral("Courier"), 9.75};            // the page footer
};
