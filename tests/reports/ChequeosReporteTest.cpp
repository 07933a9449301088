// How the report runs read the month, the level and the date boxes, and the
// period line of the funds statement.
#include "reports/CamposReporte.h"
#include "reports/ChequeosReporte.h"

#include <gtest/gtest.h>

using namespace ChequeosReporte;

// Each case pairs a text with whether it reads as below 1 and the level it yields. Ties round to
// the even number: "2.5" gives 2 and "3.5" gives 4, while "2.50001" gives 3. Values are clamped,
// so "99999" gives 32767 and "-99999" gives -32768. "1e5" gives 1 because only the leading number
// is read. "0.9" counts as below 1 yet rounds to level 1.
TEST(ChequeosReporte, TheLevelIsTheLeadingNumberRoundedHalfToEvenWithinSixteenBits)
{
    struct Caso { const char* texto; bool menorQueUno; int nivel; };
    const Caso casos[] = {
        {"3", false, 3},         {"12", false, 12},        {" 4", false, 4},        {"3abc", false, 3},
        {"1", false, 1},         {"1.4", false, 1},        {"1.5", false, 2},       {"2.5", false, 2},
        {"3.5", false, 4},       {"2.51", false, 3},       {"2.50001", false, 3},   {"2.500", false, 2},
        {"0", true, 0},          {"", true, 0},            {"abc", true, 0},        {"0.9", true, 1},
        {"0.5", true, 0},        {"-1", true, -1},         {"-0", true, 0},         {"-0.0", true, 0},
        {"-2.5", true, -2},      {"+7", false, 7},         {".5", true, 0},         {"99999", false, 32767},
        {"32767", false, 32767}, {"32768", false, 32767},  {"32767.5", false, 32767},
        {"12345678901234567890", false, 32767},            {"-99999", true, -32768}, {"1e5", false, 1},
    };
    // Streaming c.texto names the failing input.
    for (const Caso& c : casos) {
        const NumeroInicial n(QString::fromLatin1(c.texto));
        EXPECT_EQ(n.menorQueUno(), c.menorQueUno) << c.texto;
        EXPECT_EQ(n.nivel(), c.nivel) << c.texto;
    }
}

// The month must be 1 to 12 written in digits only, and the year must be four digits or two; "26"
// gives 2026. A leading space, "0", "202" or any other character gives an invalid QDate.
TEST(ChequeosReporte, TheMonthIsTheFirstDayOfMonthAndYearOrNoDate)
{
    struct Caso { const char* mes; const char* ano; QDate fecha; };
    const Caso casos[] = {
        {"03", "2026", QDate(2026, 3, 1)}, {"3", "2026", QDate(2026, 3, 1)},   {"12", "26", QDate(2026, 12, 1)},
        {"13", "2026", QDate()},           {"1a", "2026", QDate()},            {"03", "20x6", QDate()},
        {"", "2026", QDate()},             {"03", "", QDate()},                {"", "", QDate()},
        {"0", "2026", QDate()},            {"03", "202", QDate()},             {"3/4", "2026", QDate()},
        {" 3", "2026", QDate()},           {"'", "2026", QDate()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PrimerDiaMes(QString::fromLatin1(c.mes), QString::fromLatin1(c.ano)), c.fecha) << c.mes << "/" << c.ano;
}

// Only a complete, real dd/MM/yyyy date is accepted. Underscores, a one-digit month, a trailing
// space, 31 February and 99/99/9999 are all refused.
TEST(ChequeosReporte, ADateBoxHoldsADateOnlyWhenEveryPositionIsTyped)
{
    EXPECT_EQ(CamposReporte::Fecha("15/03/2026"), QDate(2026, 3, 15));
    for (const char* t : {"__/__/____", "31/02/2026", "15/03/20__", "15/3/2026", "", "15/03/2026 ", "99/99/9999"})
        EXPECT_FALSE(CamposReporte::Fecha(QString::fromLatin1(t)).isValid()) << t;
}

TEST(ChequeosReporte, MonthsOutsideTheSystemStartAndTheMonthInProcessAreRefused)
{
    // The bounds are the system start and the month in process.
    const Limites l{QDate(2025, 7, 15), QDate(2026, 3, 1)};
    EXPECT_EQ(Ubica(l, QDate(2026, 3, 1)), Ubicacion::Valida) << "the month in process";
    EXPECT_EQ(Ubica(l, QDate(2025, 8, 1)), Ubicacion::Valida);
    EXPECT_EQ(Ubica(l, QDate(2026, 4, 1)), Ubicacion::PosteriorAlMesEnProceso);
    // A start on 15 July excludes July, because its first day comes before the start.
    EXPECT_EQ(Ubica(l, QDate(2025, 7, 1)), Ubicacion::AnteriorAlInicio) << "a start in mid-month leaves its month out";
    // A default Limites has no bound, so even 1900 passes.
    EXPECT_EQ(Ubica(Limites{}, QDate(1900, 1, 1)), Ubicacion::Valida) << "a NULL sets no bound";
}

// The period runs from 1 January of the end date's year to the end date itself, with Spanish month
// names.
TEST(ChequeosReporte, TheFundsPeriodStartsOnFirstJanuaryAndNeverAfterItsEnd)
{
    // A month of the year in process: from 1 January of that year.
    EXPECT_EQ(TextoPeriodoFondos(QDate(2026, 2, 28), QDate(2026, 3, 1)),
              QStringLiteral("Período: 1-Enero-2026 al 28-Febrero-2026"));
    // A month of an earlier year: from 1 January of its own year.
    EXPECT_EQ(TextoPeriodoFondos(QDate(2025, 11, 30), QDate(2026, 3, 1)),
              QStringLiteral("Período: 1-Enero-2025 al 30-Noviembre-2025"));
}
