// The financial ratios of the accounting module (ModConta), kept beside the
// statements whose balances they read.
#include "shell/DeConta.h"
#include "shell/ModConta.h"

namespace ModConta {

namespace {
Money absoluto(Money m) { return m < Money() ? -m : m; }
Money r2(Money m) { return m.roundedHalfEven(2); }

// The quotient as the sentences carry it: as the report prints it beside
// them, "#,##0.00" with a decimal point ("1.50", "2,739,728.19"), whatever
// the workstation's separators.
QString comoTexto(Money m)
{
    return m.format(QStringLiteral("#,##0.00"));
}

struct Razon {
    QString nombre;
    Money valor1;
    Money valor2;
    QString antes;     // the sentence up to the quotient
    QString despues;   // and after it
};
} // namespace

void RazonesFinancieras(const QDate& desde, const QDate& hasta, Recordset& tabla)
{
    // The nine balances first, in one pass: a failing statement ends here,
    // before any row exists.
    const QStringList prefijos = {QStringLiteral("4"),   QStringLiteral("5"),   QStringLiteral("11"),
                                  QStringLiteral("21"),  QStringLiteral("111"), QStringLiteral("112"),
                                  QStringLiteral("2"),   QStringLiteral("3"),   QStringLiteral("12")};
    const QMap<QString, Money> s = SaldosPorPrefijo(deConta().ConConta, desde, hasta, prefijos);
    auto S = [&s](const char* prefijo) { return s.value(QLatin1String(prefijo)); };

    const QString porCadaCorto = QStringLiteral("Significa que por cada lempira que debe a corto plazo, cuenta con Lps. ");
    const Razon razones[] = {
        {QStringLiteral("Análisis de Gastos Versus Ingresos"), r2(absoluto(S("4"))), r2(absoluto(S("5"))),
         QStringLiteral("Significa que por cada lempira que obtuvo al fín del período, invirtió Lps. "),
         QStringLiteral(" para financiar sus gastos de funcionamiento y operación, así como para la ejecución de "
                        "los proyectos gestionados.")},
        {QStringLiteral("Indices de Liquidez"), absoluto(S("11")), absoluto(S("21")), porCadaCorto,
         QStringLiteral(" para pagarlo con activo circulante.")},
        // The banks' balance keeps its sign beside the cash taken absolute.
        {QStringLiteral("Indice de Solvencia Rápida"), r2(absoluto(r2(absoluto(S("111"))) + S("112"))),
         absoluto(S("21")), porCadaCorto,
         QStringLiteral(" para pagarlo con activo de realización inmediata (efectivo en caja y bancos).")},
        {QStringLiteral("Razón de Endeudamiento"), r2(absoluto(S("2"))), r2(absoluto(S("3"))),
         QStringLiteral("Significa que por cada lempira que tiene capitalizado debe Lps. "), QString()},
        {QStringLiteral("Patrimonio Inmovilizado"), r2(absoluto(S("12"))), r2(absoluto(S("3"))),
         QStringLiteral("Significa que por cada lempira de patrimonio, tiene invertido en activo fijo Lps. "), QString()},
    };

    tabla = Recordset::inMemory({"NombreRazon", "Valor1", "Valor2", "Valor3", "Descripcion"});
    for (const Razon& r : razones) {
        const Money valor3 = Money::quotient(r.valor1, r.valor2).value_or(Money());
        tabla.appendRow({r.nombre, QVariant::fromValue(r.valor1), QVariant::fromValue(r.valor2),
                         QVariant::fromValue(valor3), r.antes + comoTexto(valor3) + r.despues});
    }
    tabla.MoveLast();
}

} // namespace ModConta
