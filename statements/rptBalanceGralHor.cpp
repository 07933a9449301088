/*
 * Lays out a landscape two-column balance sheet and fills it for one month. consulta reads one
 * side, either assets or liabilities with capital, with a computed Acumulado per account: from
 * Catalogo's running totals for the month in process, or from the Cierre snapshot for a closed
 * month. tablaDe copies those rows into an editable in-memory table. SetupData checks the date
 * against ParametroCont, indents the asset rows, and prunes the right side. It then writes each
 * right row beside the asset row at the same position, and stores the table, totals and period
 * caption. Activate later prints the totals that SetupData left in the two Money fields.
 */
#include "rptBalanceGralHor.h"

#include "BalanceGeneral.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/LetrasInforme.h"
#include "shell/Utilities.h"

namespace {
// The character width names are cut to by indentado; levels 0 and 1 are never cut.
constexpr int kAnchoNombre = 50;
// Liabilities deeper than this leave the right column.
constexpr int kNivelDerecha = 3;
// Used both as the footer labels' format and by Activate, so the totals print alike however they
// are set.
const QString kFormatoTotal = QStringLiteral("###,###,##0.00");

// Picks the account types consulta reads and the filter text it builds.
enum Lado { Activos = 0, PasivoCapital = 1 };

// The select of one side for the month in process (the chart's stored
// totals) or a closed month (its snapshot), every value bound. An empty
// stored total counts as 0.
Recordset consulta(Connection& c, bool mesEnProceso, const QDate& dFecha, Lado lado, int nivel)
{
    // Assets are type 10; liabilities (20) and capital (30) come together in one select and one
    // column.
    const QString tipos = lado == Activos ? QStringLiteral("TipoCta = 10") : QStringLiteral("(TipoCta = 20 or TipoCta = 30)");
    // In process: for example, DebitoAcumulado 500, CreditoAcumulado 200, DebitoMensual 50 and an
    // empty CreditoMensual give (500 - 200) + (50 - 0) = 350, a debit-positive balance.
    if (mesEnProceso)
        return c.Execute(
            QStringLiteral("select CtaContable, NombreCta, TipoCta, NivelCuenta, "
                           "(coalesce(DebitoAcumulado, 0) - coalesce(CreditoAcumulado, 0)) + "
                           "(coalesce(DebitoMensual, 0) - coalesce(CreditoMensual, 0)) as Acumulado "
                           "from Catalogo where ") +
                tipos + QStringLiteral(" and NivelCuenta <= ? order by CtaContable"),
            {nivel});
    // Closed month: an inner join on the code, restricted to MesCerrado = dFecha, so an account
    // without a Cierre row for that month is left out.
    return c.Execute(QStringLiteral("select Catalogo.CtaContable as CtaContable, NombreCta, TipoCta, NivelCuenta, "
                                    "(coalesce(SaldoDebe, 0) - coalesce(SaldoHaber, 0)) + "
                                    "(coalesce(Debito, 0) - coalesce(Credito, 0)) as Acumulado "
                                    "from Catalogo, Cierre where ") +
                         tipos +
                         QStringLiteral(" and NivelCuenta <= ? and Catalogo.CtaContable = Cierre.CtaContable "
                                        "and Cierre.MesCerrado = ? order by Catalogo.CtaContable"),
                     {nivel, dFecha});
}

// An editable copy in memory of one side, with the columns of the right
// side beside (empty); edits never go back to the database.
Recordset tablaDe(Recordset leida)
{
    // NombreCtaCr and AcumuladoCr carry the paired right-side row; they are filled later by
    // SetupData.
    Recordset t = Recordset::inMemory(
        {"CtaContable", "NombreCta", "TipoCta", "NivelCuenta", "Acumulado", "NombreCtaCr", "AcumuladoCr"});
    // The name is copied into NombreCtaCr as well, because SetupData reads the right side's name
    // from that column. AcumuladoCr starts null.
    for (; !leida.isEOF(); leida.MoveNext())
        t.appendRow({leida.text(QStringLiteral("CtaContable")), leida.text(QStringLiteral("NombreCta")),
                     int(leida.integer(QStringLiteral("TipoCta"))), int(leida.integer(QStringLiteral("NivelCuenta"))),
                     QVariant::fromValue(leida.money(QStringLiteral("Acumulado"))), leida.text(QStringLiteral("NombreCta")),
                     QVariant()});
    // The cursor is only moved when there are rows.
    if (t.RecordCount() > 0)
        t.MoveFirst();
    return t;
}

// Three blanks (level 2) or six (deeper) before the trimmed name, cut to the
// column's width; levels 0 and 1 keep the name as it came.
QString indentado(int nivel, const QString& nombre)
{
    // For example, level 2 with "  Caja " gives "   Caja" and level 3 gives "      Caja". Because
    // the indent counts toward the 50 characters, a deep 48-character name loses its last four.
    if (nivel == 2)
        return (QStringLiteral("   ") + nombre.trimmed()).left(kAnchoNombre);
    if (nivel > 2)
        return (QStringLiteral("      ") + nombre.trimmed()).left(kAnchoNombre);
    return nombre;
}
} // namespace

// The header labels lblNombreAlcaldia and lblPeriodo start empty; Initialize and SetupData fill
// them.
rptBalanceGralHor::rptBalanceGralHor()
{
    const LetrasInforme letras;
    const QString money = QStringLiteral("#,##0.00");

    ReportLayout& l = layout();
    l.title = QStringLiteral("Balance General");
    l.orientation = PageOrientation::Landscape;
    l.width = 12090;
    l.margins = {1000, 1080, 1000, 1080};
    l.font = {QStringLiteral("Arial"), 8.25};

    l.reportHeader(QStringLiteral("Sección4"), 0);

    ReportSection& ph = l.pageHeader(QStringLiteral("Sección2"), 1965);
    ph.label("lblNombreAlcaldia", {}, {3390, 0, 5115, 270}, letras.titulo, ReportAlign::Center);
    ph.label("Etiqueta1", QStringLiteral("Balance General"), {3405, 300, 5130, 285}, letras.subtitulo,
             ReportAlign::Center);
    ph.label("lblPeriodo", {}, {3405, 540, 5130, 240}, letras.negrita, ReportAlign::Center);
    ph.label("Etiqueta2", QStringLiteral("Expresado en Lempiras"), {3390, 795, 5130, 285}, letras.subtitulo,
             ReportAlign::Center);

    // Two columns of balances, each as wide as the widest figure money
    // prints (-999,999,999,999,999.99); the totals end where they end.
    const int ancho = 1860, activos = 5130 - ancho, pasivos = 12090 - ancho;
    // activos = 5130 - 1860 = 3270 and pasivos = 12090 - 1860 = 10230. Each name field ends 120
    // before its amount, so the right name runs from 6990 with width 3120.
    ReportSection& d = l.detail(QStringLiteral("Sección1"), 240);
    d.field("txtNombreCta", "NombreCta", {0, 0, activos - 120, 240});
    d.field("txtDebitoMensual", "Acumulado", {activos, 0, ancho, 240}, money, {}, ReportAlign::Right);
    d.field("Text1", "NombreCtaCr", {6990, 0, pasivos - 120 - 6990, 240});
    d.field("Text2", "AcumuladoCr", {pasivos, 0, ancho, 240}, money, {}, ReportAlign::Right);

    ReportSection& pf = l.pageFooter(QStringLiteral("Seccion3"), 735);
    pf.label("Etiqueta12", "%d", {0, 330, 1440, 240}, letras.pie);
    pf.label("lblNombreModulo", {}, {1605, 300, 9165, 270}, letras.pie, ReportAlign::Center);
    pf.label("Etiqueta14", QStringLiteral("Pág."), {10980, 300, 570, 270}, letras.pie, ReportAlign::Right);
    pf.label("Etiqueta13", "%p", {11685, 330, 390, 240}, letras.pie, ReportAlign::Right);

    // Each caption ends 120 before its total. For example, "Activos:" starts at 3270 - 120 - 930 =
    // 2220.
    ReportSection& rf = l.reportFooter(QStringLiteral("Sección5"), 1095);
    rf.label("Etiqueta5", QStringLiteral("Activos:"), {activos - 120 - 930, 585, 930, 240}, letras.negrita,
             ReportAlign::Right);
    rf.label("lblActivos", {}, {activos, 585, ancho, 240}, letras.negrita, ReportAlign::Right).setFormat(kFormatoTotal);
    rf.label("Etiqueta6", QStringLiteral("Pasivo + Capital:"), {pasivos - 120 - 1740, 570, 1740, 240}, letras.negrita,
             ReportAlign::Right);
    rf.label("lblPasCap", {}, {pasivos, 570, ancho, 240}, letras.negrita, ReportAlign::Right).setFormat(kFormatoTotal);
}

// The company name is taken from DatosEmpresa when the report initializes, not in SetupData.
void rptBalanceGralHor::Initialize() { setCaption(QStringLiteral("lblNombreAlcaldia"), DatosEmpresa.sNombreEmpresa); }

void rptBalanceGralHor::SetupData(const QDate& dFecha, qint16 nNivel)
{
    Connection& c = deConta().ConConta;
    // Without a parameter row, the month cannot be classified, so the run stops before any balance
    // is read.
    Recordset parametros = c.Execute(QStringLiteral("select MesActivoInicio, InicioSistema from ParametroCont"));
    if (parametros.isEOF())
        throw DbError(BalanceGeneral::kSinParametros);
    const QDate mesActivo = parametros.date(QStringLiteral("MesActivoInicio"));
    const QDate inicio = parametros.date(QStringLiteral("InicioSistema"));
    // Only an exact match with MesActivoInicio counts as the month in process; any other day of
    // that month fails both tests.
    const bool enProceso = dFecha.isValid() && dFecha == mesActivo;
    // For example, with InicioSistema 2025-01-01 and MesActivoInicio 2026-03-01, 2026-02-01 is
    // closed and 2026-03-01 is in process. 2024-12-01 gets kAntesDelInicio, while 2026-04-01, an
    // invalid date or an invalid InicioSistema get kSinDatosAun.
    const bool cerrado = dFecha.isValid() && inicio.isValid() && mesActivo.isValid() && dFecha >= inicio &&
        dFecha < mesActivo;
    if (!enProceso && !cerrado)
        throw DbError(dFecha.isValid() && inicio.isValid() && dFecha < inicio ? kAntesDelInicio : kSinDatosAun);

    Money activos, pasivoCapital;
    Recordset izquierda = tablaDe(consulta(c, enProceso, dFecha, Activos, nNivel));
    for (izquierda.MoveFirst(); !izquierda.isEOF(); izquierda.MoveNext()) {
        const int nivel = int(izquierda.integer(QStringLiteral("NivelCuenta")));
        // Each level-1 asset row overwrites the total rather than adding to it, so the last one in
        // code order wins.
        if (nivel == 1)
            activos = izquierda.money(QStringLiteral("Acumulado"));
        // The right-side columns are cleared because tablaDe had copied the asset's own name into
        // NombreCtaCr.
        izquierda.setValue(QStringLiteral("NombreCta"), indentado(nivel, izquierda.text(QStringLiteral("NombreCta"))));
        izquierda.setValue(QStringLiteral("NombreCtaCr"), QString());
        izquierda.setValue(QStringLiteral("AcumuladoCr"), QVariant());
    }

    Recordset derecha = tablaDe(consulta(c, enProceso, dFecha, PasivoCapital, nNivel));
    // PodaNiveles gets the table positioned on its first row, and only when it has rows.
    if (derecha.RecordCount() > 0) {
        derecha.MoveFirst();
        BalanceGeneral::PodaNiveles(derecha, kNivelDerecha);
    }
    // Paired by position: the k-th right row beside the k-th asset, surplus
    // right rows on rows of their own with an empty left side.
    const int campos = izquierda.fieldCount();
    // fila is the 0-based position shared by the right row and the left row it is written into.
    int fila = 0;
    for (derecha.MoveFirst(); !derecha.isEOF(); derecha.MoveNext(), ++fila) {
        const int nivel = int(derecha.integer(QStringLiteral("NivelCuenta")));
        // The sign flips so credit balances print positive; an Acumulado of -1200 shows as 1200.
        // Unlike activos, the level-1 rows are summed here.
        const Money credito = -derecha.money(QStringLiteral("Acumulado"));
        if (nivel == 1)
            pasivoCapital += credito;
        const QString nombre = indentado(nivel, derecha.text(QStringLiteral("NombreCtaCr")));
        // When the right side is longer, a row with every field null is appended, so its left side
        // prints empty.
        if (fila >= izquierda.RecordCount())
            izquierda.appendRow(QVector<QVariant>(campos));
        // The position is 1-based, so fila 0 lands on the first row.
        izquierda.setAbsolutePosition(fila + 1);
        izquierda.setValue(QStringLiteral("NombreCtaCr"), nombre);
        izquierda.setValue(QStringLiteral("AcumuladoCr"), QVariant::fromValue(credito));
    }
    if (izquierda.RecordCount() > 0)
        izquierda.MoveFirst();

    // The table and totals are assigned only after every query succeeded, so a thrown DbError
    // leaves the previous run's rows and totals.
    izquierda_ = izquierda;
    cTotalActivos = activos;
    cTotalPasivoCapital = pasivoCapital;
    setRows(izquierda_);
    setCaption(QStringLiteral("lblPeriodo"), QStringLiteral("Datos Acumulados a: ") + Utilities::MesDelAnioEncabezado(dFecha));
}

// Until a SetupData succeeds, the totals print the default Money values.
void rptBalanceGralHor::Activate()
{
    setCaption(QStringLiteral("lblActivos"), cTotalActivos.format(kFormatoTotal));
    setCaption(QStringLiteral("lblPasCap"), cTotalPasivoCapital.format(kFormatoTotal));
    setCaption(QStringLiteral("lblNombreModulo"), DatosEmpresa.sNombreModulo);
}
