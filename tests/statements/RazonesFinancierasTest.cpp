// The financial ratios: their terms and quotients, the sentences that carry
// the quotient, and the printed report.
#include "EstadosFixture.h"

#include "shell/ModConta.h"
#include "platform/print/PdfTextHelper.h"
#include "statements/rptRazFin.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// One ratio row as read back, with its three Money terms as decimal strings so the tests compare
// text.
struct Fila {
    QString nombre;
    QString valor1, valor2, valor3;
    QString descripcion;
};

// Takes the recordset by value and walks it from MoveFirst to EOF; toDecimalString writes four
// decimals, as the expected "0.0000" shows.
QVector<Fila> filas(Recordset tabla)
{
    QVector<Fila> out;
    for (tabla.MoveFirst(); !tabla.isEOF(); tabla.MoveNext())
        out << Fila{tabla.text("NombreRazon"), tabla.money("Valor1").toDecimalString(),
                    tabla.money("Valor2").toDecimalString(), tabla.money("Valor3").toDecimalString(),
                    tabla.text("Descripcion")};
    return out;
}

// The workstation's separators, which the sentences must not follow.
class ConLocale {
public:
    // Sets the default locale for the scope of one test and restores the earlier one on
    // destruction.
    explicit ConLocale(const QLocale& l) { QLocale::setDefault(l); }
    ~ConLocale() { QLocale::setDefault(antes_); }

private:
    // Default-constructed before the constructor body runs, so it holds the default locale in
    // force before setDefault.
    QLocale antes_;
};
} // namespace

// tabla lives across calls, so a second razones in one test refills the same recordset, and a
// failing call can be checked against the rows left by the one before.
class RazonesFinancierasDb : public EstadosFixture {
protected:
    void razones(const QDate& desde, const QDate& hasta) { ModConta::RazonesFinancieras(desde, hasta, tabla); }
    Recordset tabla;
};

TEST_F(RazonesFinancierasDb, AnEmptyRangeGivesFiveRowsOfZerosInOrder)
{
    // The C locale keeps the expected sentences independent of the workstation's separators.
    ConLocale c(QLocale::c());
    razones(QDate(2026, 1, 1), QDate(2026, 3, 31));
    const QVector<Fila> f = filas(tabla);
    ASSERT_EQ(f.size(), 5);
    EXPECT_EQ(tabla.AbsolutePosition(), 5) << "the last row is current";
    const QStringList nombres = {QStringLiteral("Análisis de Gastos Versus Ingresos"),
                                 QStringLiteral("Indices de Liquidez"), QStringLiteral("Indice de Solvencia Rápida"),
                                 QStringLiteral("Razón de Endeudamiento"), QStringLiteral("Patrimonio Inmovilizado")};
    const QStringList frases = {
        QStringLiteral("Significa que por cada lempira que obtuvo al fín del período, invirtió Lps. 0.00 para financiar "
                       "sus gastos de funcionamiento y operación, así como para la ejecución de los proyectos "
                       "gestionados."),
        QStringLiteral("Significa que por cada lempira que debe a corto plazo, cuenta con Lps. 0.00 para pagarlo con "
                       "activo circulante."),
        QStringLiteral("Significa que por cada lempira que debe a corto plazo, cuenta con Lps. 0.00 para pagarlo con "
                       "activo de realización inmediata (efectivo en caja y bancos)."),
        QStringLiteral("Significa que por cada lempira que tiene capitalizado debe Lps. 0.00"),
        QStringLiteral("Significa que por cada lempira de patrimonio, tiene invertido en activo fijo Lps. 0.00"),
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f[i].nombre, nombres[i]) << i;
        EXPECT_EQ(f[i].valor1, "0.0000") << i;
        EXPECT_EQ(f[i].valor2, "0.0000") << i;
        EXPECT_EQ(f[i].valor3, "0.0000") << i;
        EXPECT_EQ(f[i].descripcion, frases[i]) << i;
    }
}

TEST_F(RazonesFinancierasDb, TermsTakeAbsoluteValuesAndTheBanksKeepTheirSign)
{
    ConLocale c(QLocale::c());
    // Current assets of 15,000.00 against short-term liabilities of
    // 10,000.00 (a credit balance); cash 6,000.00 and an overdrawn bank of
    // -1,500.00; the opening entry of 1 January counts; "210" is a "21".
    partida(1, QDate(2026, 1, 1), "PI", "0001", {{"1110", "6000", "0"}, {"1125", "0", "1500"}, {"3", "0", "4500"}});
    partida(2, QDate(2026, 2, 1), "PD", "A-2", {{"110", "10500", "0"}, {"210", "0", "10000"}, {"12", "900", "0"}});
    partida(3, QDate(2026, 2, 2), "PD", "A-3", {{"4", "0", "10000"}, {"5", "8000", "0"}});
    partida(4, QDate(2026, 4, 2), "PD", "A-4", {{"110", "1", "0"}});   // after the range
    razones(QDate(2026, 1, 1), QDate(2026, 3, 31));
    const QVector<Fila> f = filas(tabla);
    ASSERT_EQ(f.size(), 5);
    auto terminos = [](const Fila& x) { return x.valor1 + " / " + x.valor2 + " = " + x.valor3; };
    EXPECT_EQ(terminos(f[0]), "10000.0000 / 8000.0000 = 1.2500");
    EXPECT_EQ(terminos(f[1]), "15000.0000 / 10000.0000 = 1.5000");
    EXPECT_EQ(terminos(f[2]), "4500.0000 / 10000.0000 = 0.4500") << "|6,000.00| + (-1,500.00)";
    EXPECT_EQ(terminos(f[3]), "10000.0000 / 4500.0000 = 2.2222");
    EXPECT_EQ(terminos(f[4]), "900.0000 / 4500.0000 = 0.2000");
    // The sentences carry each quotient at two decimals: 1.5000 as 1.50, 1.2500 as 1.25, 0.2000 as
    // 0.20.
    EXPECT_TRUE(f[1].descripcion.contains("cuenta con Lps. 1.50 para pagarlo")) << f[1].descripcion.toStdString();
    EXPECT_TRUE(f[0].descripcion.contains("invirtió Lps. 1.25 para")) << f[0].descripcion.toStdString();
    EXPECT_TRUE(f[4].descripcion.endsWith("Lps. 0.20"));

    // A range from the second day leaves the opening entry out.
    razones(QDate(2026, 1, 2), QDate(2026, 3, 31));
    // Without the 1 January entry the bank term is 0.0000 and so is its quotient, while the
    // liabilities of 2 February still give 10,000.0000.
    EXPECT_EQ(terminos(filas(tabla)[2]), "0.0000 / 10000.0000 = 0.0000");

}

TEST_F(RazonesFinancierasDb, HalvesGoToTheEvenNeighbourAtBothRoundings)
{
    ConLocale c(QLocale::c());
    // r2 of the terms: |-0.125| gives 0.12, 0.135 gives 0.14, 0.005 gives
    // 0.00, 0.015 and 0.025 both 0.02; r4 of row 1's 0.12 / 0.14 = 0.857142...
    con().ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida) VALUES (1, 'PD', 'A', ?)",
                        {QDate(2026, 2, 1)});
    // Raw units carry four decimals here: 1,250 raw is 0.125, one digit past the cent, which lets
    // the two-decimal rounding be tested.
    auto linea = [this](const char* code, qint64 rawDebit) {
        con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (1, ?, ?, 0)",
                            {QString::fromLatin1(code), QVariant::fromValue(Money::fromRaw(rawDebit))});
    };
    linea("4", -1250);   // -0.125
    linea("5", 1350);    // 0.135
    linea("2", 50);      // 0.005 -> r2 0.00 (half to even)
    linea("3", 150);     // 0.015 -> r2 0.02
    linea("12", 250);    // 0.025 -> r2 0.02
    razones(QDate(2026, 1, 1), QDate(2026, 12, 31));
    const QVector<Fila> f = filas(tabla);
    EXPECT_EQ(f[0].valor1, "0.1200");
    EXPECT_EQ(f[0].valor2, "0.1400");
    EXPECT_EQ(f[0].valor3, "0.8571");
    // Row 3: liabilities 0.005 round to 0.00 and capital 0.015 to 0.02; row 4: the 0.025 of "12"
    // rounds to 0.02 over the same 0.02 of capital, giving 1.0000.
    EXPECT_EQ(f[3].valor1, "0.0000");
    EXPECT_EQ(f[3].valor2, "0.0200");
    EXPECT_EQ(f[4].valor1, "0.0200");
    EXPECT_EQ(f[4].valor3, "1.0000");

    // r4 of a quotient exactly between two ten-thousandths: 0.0001 / 2 =
    // 0.00005 gives 0, 0.0005 / 2 = 0.00025 gives 0.0002 (row 2 takes its
    // terms unrounded).
    struct Caso { qint64 activo; const char* cociente; };
    // Each case deletes every line but keeps entry 1, then books the asset against 2.0000 on "21":
    // 1 raw gives 0.00005 → 0.0000, 5 gives 0.00025 → 0.0002, 3 gives 0.00015 → 0.0002, each half
    // going to the even digit.
    for (const Caso& k : {Caso{1, "0.0000"}, Caso{5, "0.0002"}, Caso{3, "0.0002"}}) {
        con().ExecuteAction("DELETE FROM Transaccion");
        linea("11", k.activo);
        linea("21", 20000);
        razones(QDate(2026, 1, 1), QDate(2026, 12, 31));
        EXPECT_EQ(filas(tabla)[1].valor3, k.cociente) << k.activo;
    }
}

TEST_F(RazonesFinancierasDb, AFailingStatementEndsTheRunWithoutATable)
{
    partida(1, QDate(2026, 2, 1), "PD", "A", {{"4", "0", "10"}});
    razones(QDate(2026, 1, 1), QDate(2026, 12, 31));
    // The first run left 10.0000 of income in the table; renaming Transaccion makes the next run
    // throw DbError, and the name is restored before the rows are read.
    con().ExecuteAction("ALTER TABLE Transaccion RENAME TO TransaccionFuera");
    EXPECT_THROW(razones(QDate(2026, 1, 1), QDate(2026, 12, 31)), DbError);
    con().ExecuteAction("ALTER TABLE TransaccionFuera RENAME TO Transaccion");
    EXPECT_EQ(filas(tabla).size(), 5) << "the table is touched only once every term is known";
    EXPECT_EQ(filas(tabla)[0].valor1, "10.0000");
}

TEST_F(RazonesFinancierasDb, TheReportPrintsEachRatioWithItsSentenceUnderIt)
{
    ConLocale c(QLocale::c());
    // 15,000.00 / 10,000.00 gives row 1's printed 1.50; the income of 1,234,567.50 is row 0's
    // first term, printed with group separators.
    partida(1, QDate(2026, 2, 1), "PD", "A-1", {{"110", "15000", "0"}, {"210", "0", "10000"}, {"4", "0", "1234567.5"}});
    razones(QDate(2026, 1, 1), QDate(2026, 3, 31));
    rptRazFin r;
    r.strPeriodo = "Período del 01/01/2026 al 31/03/2026";
    r.setRows(tabla);
    const PrintedDocument d = r.layOut();
    EXPECT_EQ(d.texts("lblNombreAlcaldia"), QStringList{"MUNICIPALIDAD DE PRUEBA"});
    EXPECT_EQ(d.texts("Label1"), QStringList{"Razones Financieras"});
    EXPECT_EQ(d.texts("lblPeriodo"), QStringList{QStringLiteral("Período del 01/01/2026 al 31/03/2026")});
    EXPECT_EQ(d.texts("txtNombreRazon").size(), 5);
    EXPECT_EQ(d.texts("txtValor1").first(), "1,234,567.50");
    EXPECT_EQ(d.texts("txtValor1").at(1), "15,000.00");
    EXPECT_EQ(d.texts("txtValor2").at(1), "10,000.00");
    EXPECT_EQ(d.texts("Text1").at(1), "1.50");
    EXPECT_EQ(d.texts("Label2").size(), 5);
    EXPECT_EQ(d.texts("Label3").size(), 5);
    // The long first sentence wraps instead of being cut.
    const PrintedItem* frase = d.pages.first().find("Text2");
    ASSERT_TRUE(frase);
    EXPECT_FALSE(frase->clipped);
    EXPECT_EQ(QString(frase->text).replace('\n', ' ').simplified(), filas(tabla)[0].descripcion);

    // The period is taken at every lay-out.
    r.strPeriodo = "otro";
    EXPECT_EQ(r.layOut().texts("lblPeriodo"), QStringList{"otro"});
}

// Where the workstation writes decimals with a comma, the printed sentences
// still carry each quotient as the report prints it beside them: read back
// from the written PDF, one format for one figure.
TEST_F(RazonesFinancierasDb, EachSentenceCarriesTheQuotientAsPrintedBesideIt)
{
    // The Spanish locale writes decimals with a comma; the expected figures keep the point.
    ConLocale coma(QLocale(QLocale::Spanish, QLocale::Spain));
    // 249.40 / 1,000.00 = 0.2494; 27,397,281.932 / 10 = 2,739,728.1932;
    // 10 / 4.7387 = 2.1103.
    partida(1, QDate(2026, 2, 1), "PD", "A-1",
            {{"4", "0", "249.4"}, {"5", "1000", "0"}, {"110", "27397281.932", "0"}, {"210", "0", "10"},
             {"3", "0", "4.7387"}});
    // Quotients: 249.40 / 1,000.00 = 0.2494 → 0.25; 27,397,281.932 / 10 → 2,739,728.19; 10 /
    // 4.7387 = 2.1103 → 2.11; rows 2 and 4 print 0.00.
    razones(QDate(2026, 1, 1), QDate(2026, 3, 31));
    rptRazFin r;
    r.strPeriodo = "Período del 01/01/2026 al 31/03/2026";
    r.setRows(tabla);
    const PrintedDocument d = r.layOut();
    const QStringList cocientes = {"0.25", "2,739,728.19", "0.00", "2.11", "0.00"};
    EXPECT_EQ(d.texts("Text1"), cocientes);

    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString pdf = carpeta.filePath("razones.pdf");
    QString error;
    ASSERT_TRUE(ReportRender::writePdf(d, pdf, &error)) << error.toStdString();
    // When pdfText returns nothing, the document's own texts are searched, so the check still runs
    // on the laid-out strings.
    QString texto = d.allTexts().join(' ');
    if (const std::optional<QString> leido = pdfText(pdf, QStringLiteral("-raw")))
        texto = *leido;
    QStringList enFrases;
    // Captures the token after "Lps." up to the next space or the end; the lazy match with the
    // lookahead keeps inner commas and points, so "2,739,728.19" comes back whole.
    const QRegularExpression lps(QStringLiteral(R"(Lps\.\s+(\S+?)(?=\s|$))"));
    for (auto it = lps.globalMatch(texto); it.hasNext();)
        enFrases << it.next().captured(1);
    EXPECT_EQ(enFrases, cocientes) << texto.toStdString();
}
