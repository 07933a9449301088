// The figures of a count, without the window: the reading of typed texts,
// the value of each denomination, the totals chain and the fund's pattern.
#include "pettycash/CifrasCaja.h"
#include "shell/Utilities.h"

#include <gtest/gtest.h>

using namespace CajaChica;

namespace {
// Rows of the denomination table.
constexpr int kFila500 = 0;
constexpr int kFila100 = 1;
constexpr int kFila010 = 10;
constexpr int kFila005 = 11;
constexpr int kFila001 = 13;

std::string s(const QString& t) { return t.toStdString(); }
} // namespace

TEST(CifrasCaja, TheLeadingNumberReadingTakesTheLongestNumberAtTheStart)
{
    struct Case {
        const char* texto;
        const char* valor;   // as a figure
        bool completa;
    };
    const Case cases[] = {
        {"", "0.00", false},
        {"abc", "0.00", false},
        {"2x", "2.00", false},
        {"1,000", "1,000.00", true},      // thousands commas in their places are read
        {"-1,234,567.891", "-1,234,567.89", true},
        {"75,50", "75.00", false},        // any other comma ends the number
        {"1,2345", "1.00", false},
        {"1234,567", "1,234.00", false},
        {"-2", "-2.00", true},
        {"+1.5", "1.50", true},
        {" 1 2 ", "12.00", true},         // blanks anywhere are skipped
        {"\t7\n", "7.00", true},
        {"- 5", "-5.00", true},
        {".5", "0.50", true},
        {"5.", "5.00", true},
        {"1.2.3", "1.20", false},
        {"1e3", "1,000.00", true},
        {"1E-2", "0.01", true},
        {"2.5e+1", "25.00", true},
        {"1e", "1.00", false},            // an exponent needs a digit
        {"1e-9999999", "0.00", true},     // far below a cent
        {"0e9999999", "0.00", true},
        {"-", "0.00", false},
        {".", "0.00", false},
        {"10.004", "10.00", true},
        {"0.005", "0.01", true},          // half a cent away from zero
        {"-0.005", "-0.01", true},
        {"-0.004", "0.00", true},         // never "-0.00"
        {"123456789012345678901234567890.125", "123,456,789,012,345,678,901,234,567,890.13", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        const Lectura l = Lee(QString::fromLatin1(c.texto));
        EXPECT_EQ(s(l.valor.cifra()), c.valor);
        EXPECT_EQ(l.completa, c.completa);
    }
    // Larger than any number the old reading held: the rule stops.
    EXPECT_THROW(Lee("1e400"), Desbordamiento);
    EXPECT_THROW(Lee(QString(400, QLatin1Char('9'))), Desbordamiento);
    EXPECT_EQ(Lee("1e300").valor.cifra().size(), 301 + 100 + 3);   // a comma every three digits
}

TEST(CifrasCaja, EachCountBoxValuesItsReadingTimesTheDenomination)
{
    struct Case {
        int fila;
        const char* cantidad;
        const char* valor;
    };
    const Case cases[] = {
        {kFila100, "2x", "200.00"},
        {kFila100, "abc", "0.00"},
        {kFila100, "1.5", "150.00"},
        {kFila100, "-2", "-200.00"},
        {kFila100, "1,000", "100,000.00"},
        {kFila100, "1,00", "100.00"},
        {kFila100, "", "0.00"},
        {kFila100, "0", "0.00"},
        {kFila005, "3", "0.15"},          // not 0.15000000000000002
        {kFila010, "7", "0.70"},
        {kFila001, "0.5", "0.01"},        // half a cent rounds away from zero
        {kFila001, "-0.5", "-0.01"},
        {kFila001, "-0.4", "0.00"},
        {kFila500, "6", "3,000.00"},
        {kFila500, "1999", "999,500.00"},
        {kFila500, "1e12", "500,000,000,000,000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fila) + " " + c.cantidad);
        EXPECT_EQ(s(ValorDenominacion(QString::fromLatin1(c.cantidad), c.fila)), c.valor);
    }
    EXPECT_EQ(Denominaciones()[size_t(kFila500)].titulo, std::string("L. 500.00"));
    EXPECT_EQ(FilaDeDenominacion(Money::fromRaw(500)), kFila005);
    EXPECT_EQ(FilaDeDenominacion(Money::fromUnits(25)), -1);
}

TEST(CifrasCaja, TheChainGivesTotalDifferenceAndItsSplit)
{
    struct Case {
        const char* efectivo;
        const char* gastos;
        const char* fondo;
        const char* total;
        const char* diferencia;
        const char* sobrante;
        const char* faltante;
    };
    const Case cases[] = {
        {"600.00", "50.00", "700", "650.00", "-50.00", "", "-50.00"},
        {"600.00", "50.00", "600", "650.00", "50.00", "50.00", ""},
        {"600.00", "50.00", "650", "650.00", "0.00", "", ""},
        {"600.00", "50.00", "650.004", "650.00", "0.00", "", ""},   // rounds to zero: no "-0.00", no split
        {"600.00", "50.00", "650.005", "650.00", "-0.01", "", "-0.01"},
        {"600.00", "50.00", "abc", "650.00", "650.00", "650.00", ""},
        {"600.00", "50.00", "1,500", "650.00", "-850.00", "", "-850.00"},   // thousands commas are read
        {"600.00", "50.00", "1,5", "650.00", "649.00", "649.00", ""},       // a comma out of place cuts
        {"1,000,000.00", "1,234,567.89", "1,250,000", "2,234,567.89", "984,567.89", "984,567.89", ""},
        {"0.00", "0.00", "", "0.00", "0.00", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.efectivo) + " " + c.gastos + " " + c.fondo);
        const QString total = Suma(QString::fromLatin1(c.efectivo), QString::fromLatin1(c.gastos));
        EXPECT_EQ(s(total), c.total);
        const QString dif = Diferencia(total, QString::fromLatin1(c.fondo));
        EXPECT_EQ(s(dif), c.diferencia);
        const Reparto r = Reparte(dif);
        EXPECT_EQ(s(r.sobrante), c.sobrante);
        EXPECT_EQ(s(r.faltante), c.faltante);
    }
}

TEST(CifrasCaja, TheRunningVoucherSumIsRoundedAfterEachRow)
{
    // The second amount is added to the written 10.00, not to 10.004.
    QString suma = QStringLiteral("0.00");
    suma = Suma(suma, "10.004");
    EXPECT_EQ(s(suma), "10.00");
    suma = Suma(suma, "10.004");
    EXPECT_EQ(s(suma), "20.00");
    EXPECT_EQ(s(Suma("20.00", "0.005")), "20.01");
    EXPECT_EQ(s(SumaCifras({"3,000.00", "1,000.00", "200.00", "25.00", "0.00"})), "4,225.00");
    EXPECT_EQ(s(SumaCifras({"0.15", "0.70", "-0.85"})), "0.00");
}

TEST(CifrasCaja, TheFundBecomesAFigureOnlyWhenItIsANumber)
{
    struct Case {
        const char* tecleado;
        const char* queda;
    };
    const Case cases[] = {
        {"700", "700.00"},
        {"1500", "1,500.00"},
        {"1,500", "1,500.00"},
        {" 1,500.5 ", "1,500.50"},
        {"1,250,000.00", "1,250,000.00"},
        {"-25", "-25.00"},
        {"0.005", "0.01"},
        {"1e3", "1,000.00"},
        {"abc", "abc"},
        {"1,5", "1,5"},       // no thousands grouping: not a number
        {"12x", "12x"},
        {"", ""},
        {".", "."},
        {"e5", "e5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(PatronFondo(QString::fromLatin1(c.tecleado))), c.queda) << c.tecleado;
}

TEST(CifrasCaja, DatesAreCompletedAsTypedInShortForms)
{
    const QDate hoy(2026, 3, 15);
    struct Case {
        const char* tecleado;
        const char* completo;
    };
    const Case cases[] = {
        {"05", "05/3/2026"},            // the month without its leading zero
        {"05032026", "05/03/2026"},
        {"050326", "05/03/2026"},
        {"05/03/2026", "05/03/2026"},   // a date stays as typed
        {"5/3/2026", "5/3/2026"},
        {"12345", ""},
        {"abc", ""},
        {"99999999", "99/99/9999"},     // cut whatever it holds; the save refuses it
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(Utilities::FormateaFecha(QString::fromLatin1(c.tecleado), hoy)), c.completo) << c.tecleado;
}

TEST(CifrasCaja, ExactValuesConvertToMoneyAndCountsOnlyWhenTheyFit)
{
    EXPECT_EQ(Lee("450.5").valor.money(), Money::fromRaw(4505000));
    EXPECT_EQ(Lee("10.0001").valor.money(), Money::fromRaw(100001));
    EXPECT_FALSE(Lee("10.00001").valor.money().has_value());    // a fifth decimal cannot be stored
    EXPECT_TRUE(Lee("922337203685477.5807").valor.money().has_value());
    EXPECT_FALSE(Lee("922337203685477.5808").valor.money().has_value());
    EXPECT_FALSE(Lee("1e300").valor.money().has_value());
    EXPECT_EQ(Lee("-3").valor.entero32(), -3);
    EXPECT_EQ(Lee("1.0").valor.entero32(), 1);
    EXPECT_FALSE(Lee("1.5").valor.entero32().has_value());
    EXPECT_FALSE(Lee("3000000000").valor.entero32().has_value());


    // A stored amount as the window shows it (grouped, its decimals) reads
    // back whole as the same amount.
    for (const Money m : {Money::fromUnits(1250000), Money::fromRaw(4505000), Money::fromRaw(-500), Money(),
                          Money::fromRaw(99999999999999999LL), Money::fromRaw(-12345678901234LL)}) {
        const Lectura l = Lee(m.formatFull());
        EXPECT_TRUE(l.completa) << m.formatFull().toStdString();
        EXPECT_EQ(l.valor.money(), m) << m.formatFull().toStdString();
    }
}
