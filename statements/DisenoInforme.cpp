/*
 * Places fixed labels in a report's page header and page footer sections, each with a rectangle in
 * twips, a face from LetrasInforme and an alignment; the three header lines share one horizontal
 * band, so they centre over the same width.
 */
#include "DisenoInforme.h"

namespace Estados {

void TitulosDePagina(ReportSection& ph, const QString& nombreTitulo, const QString& titulo)
{
    const LetrasInforme l;
    ph.label(QStringLiteral("lblNombreAlcaldia"), QStringLiteral("Nombre Empresa"), {1500, 0, 6000, 300}, l.titulo,
             ReportAlign::Center);
    ph.label(nombreTitulo, titulo, {1500, 345, 6000, 285}, l.subtitulo, ReportAlign::Center);
    ph.label(QStringLiteral("lblPeriodo"), {}, {1500, 690, 6000, 255}, l.negrita, ReportAlign::Center);
}

void PieDePagina(ReportSection& pf, const QString& fecha, const QString& pag, const QString& numero)
{
    // Only the footer face is needed, so it is copied out of a temporary LetrasInforme.
    const ReportFont pie = LetrasInforme{}.pie;
    pf.label(fecha, QStringLiteral("%d"), {0, 420, 1440, 240}, pie);
    pf.label(QStringLiteral("lblNombreModulo"), {}, {1530, 420, 6135, 285}, pie, ReportAlign::Center);
    pf.label(pag, QStringLiteral("Pág."), {7755, 420, 570, 270}, pie, ReportAlign::Right);
    pf.label(numero, QStringLiteral("%p"), {8460, 435, 390, 240}, pie);
}

} // namespace Estados
