#include "CamposReporte.h"

#include "shell/Utilities.h"

#include <QRegularExpression>

QDate CamposReporte::Fecha(const QString& textoCaja)
{
    // A half-typed box keeps the mask's blanks, which no date has.
    static const QRegularExpression completa(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d\\d\\d$"));
    if (!completa.match(textoCaja).hasMatch())
        return QDate();
    return Utilities::LeeFecha(textoCaja);
}
