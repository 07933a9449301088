#pragma once
#include <QString>

// The budget and treasury modules may store codes and document numbers with
// trailing blanks; the server they were written for ignored such blanks in
// comparisons. Every transfer drops them before it compares, looks up or
// writes a code, so that a comparison means the same on both engines.
namespace Traslados {

inline QString sinBlancosFinales(const QString& s)
{
    QString t = s;
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

} // namespace Traslados
