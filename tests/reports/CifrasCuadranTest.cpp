// The statements add up whatever lines the journal accepted. With an
// expense line of a negative amount every account that moved is listed and
// every result comes from the sums: the income statement's result is the
// balance sheet's result of the period, and each statement's listed rows
// add up to its totals, on screen, on paper and in the workbook. Across a
// year change the trial balance carries the earlier years' result on the
// net-result account, so its balance columns add up to 0 in January and
// February; and on random balanced books of three years every month does.
// The movements of an account close on its balance at the last date
// whatever month the period starts in, and the general-ledger book, printed
// and in its workbook, opens, totals and closes with the same figures. A
// row whose debits equal its credits is listed on paper and in the workbook
// as on screen, and two level-1 accounts of one type are added, as the
// month's posting adds them.
#include "ReportesFixture.h"

#include "closing/Mayorizacion.h"
#include "platform/print/PdfTextHelper.h"
#include "platform/print/ReportRender.h"
#include "platform/sheet/Formula.h"
#include "platform/sheet/HandOver.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/XlsxReader.h"
#include "reports/BalanceImpreso.h"
#include "statements/BalanceGeneral.h"
#include "shell/DeConta.h"
#include "statements/BalanceComprobacion.h"
#include "statements/EstadoResultado.h"
#include "statements/LibroAleatorio.h"
#include "statements/frmBalComprob.h"
#include "statements/frmBalGerAcum.h"
#include "statements/frmEstResAcum.h"
#include "statements/frmEstResMes.h"
#include "statements/frmTransCuenta.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace cifras_cuadran {

// A listed row: its code and its figures, column by column.
struct Fila {
    QString codigo;
    QVector<Money> cifras;
};

QString describe(const QVector<Money>& v)
{
    QStringList out;
    for (const Money& m : v)
        out << m.toDecimalString();
    return out.join(QStringLiteral(" | "));
}

// Where the listed rows do not add up. An account collects every code that
// begins with its own, so each listed row with listed rows under it (those
// whose nearest listed code above them is its) carries their sum, column by
// column, when the lines fall on the chart's leaves; a row left out has only
// zeros. Gives "code: its figures / the sum under it" for each that does not.
QStringList descuadres(const QVector<Fila>& filas)
{
    QMap<int, QVector<Money>> debajo;
    for (int i = 0; i < filas.size(); ++i) {
        int arriba = -1;
        for (int j = 0; j < filas.size(); ++j)
            if (filas[j].codigo.size() < filas[i].codigo.size() && filas[i].codigo.startsWith(filas[j].codigo) &&
                (arriba < 0 || filas[j].codigo.size() > filas[arriba].codigo.size()))
                arriba = j;
        if (arriba < 0)
            continue;
        QVector<Money>& s = debajo[arriba];
        s.resize(filas[i].cifras.size());
        for (int k = 0; k < s.size(); ++k)
            s[k] += filas[i].cifras[k];
    }
    QStringList out;
    for (auto it = debajo.cbegin(); it != debajo.cend(); ++it)
        if (it.value() != filas[it.key()].cifras)
            out << filas[it.key()].codigo + ": " + describe(filas[it.key()].cifras) + " / " + describe(it.value());
    return out;
}

// The sums of the one-character rows, column by column.
QVector<Money> primerNivel(const QVector<Fila>& filas, int columnas)
{
    QVector<Money> s(columnas);
    for (const Fila& f : filas)
        if (f.codigo.size() == 1)
            for (int k = 0; k < columnas; ++k)
                s[k] += f.cifras.value(k);
    return s;
}

// Income less expenses of a column of credit-positive income rows, from
// the one-character rows.
Money ingresosMenosGastos(const QVector<Fila>& filas, int columna)
{
    Money r;
    for (const Fila& f : filas)
        if (f.codigo.size() == 1)
            r += f.codigo == QStringLiteral("4") ? f.cifras.value(columna) : -f.cifras.value(columna);
    return r;
}

Money monto(const QString& texto)
{
    const std::optional<Money> m = Money::parse(texto);
    EXPECT_TRUE(m.has_value()) << texto.toStdString();
    return m.value_or(Money());
}

// The codes of rows printed by name only, in code order: each name is the
// next account of the income and expense types, in code order, that bears it.
QStringList codigosPorNombre(Connection& c, const QStringList& nombres)
{
    QStringList codigos, cuentas, suyos;
    for (Recordset rs = c.Execute("select CtaContable, NombreCta from Catalogo where TipoCta = 40 or TipoCta = 50 "
                                  "order by CtaContable");
         !rs.isEOF(); rs.MoveNext()) {
        cuentas << rs.text("CtaContable").trimmed();
        suyos << rs.text("NombreCta").trimmed();
    }
    int k = 0;
    for (const QString& n : nombres) {
        while (k < suyos.size() && suyos[k] != n.trimmed())
            ++k;
        codigos << (k < cuentas.size() ? cuentas[k++] : QStringLiteral("?") + n);
    }
    return codigos;
}

// Rows of a recordset: the code and the money of the given fields.
QVector<Fila> filasDe(Recordset rs, const QStringList& campos)
{
    QVector<Fila> out;
    if (!rs.State())
        return out;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        Fila f{rs.text("CtaContable").trimmed(), {}};
        for (const QString& c : campos)
            f.cifras << rs.money(c);
        out << f;
    }
    return out;
}

// Rows printed by name: their figures read back from the printed texts.
QVector<Fila> filasImpresas(const QStringList& codigos, const QVector<QStringList>& columnas)
{
    QVector<Fila> out;
    for (int i = 0; i < codigos.size(); ++i) {
        Fila f{codigos[i], {}};
        for (const QStringList& c : columnas)
            f.cifras << monto(c.value(i));
        out << f;
    }
    return out;
}

// The cells of a written workbook as a formula reaches them, so that a
// total's formula is computed from the rows the file holds, as the
// spreadsheet computes it, and not taken from the value stored beside it.
class CeldasDelArchivo : public sheet::formula::Cells {
public:
    explicit CeldasDelArchivo(const XlsxFile& f)
        : f_(f)
    {
    }
    std::optional<sheet::CellValue> resultAt(int fila, int columna) override
    {
        const XlsxCell c = f_.cells.value(sheet::cellAddress(fila, columna));
        if (!c.formula.isEmpty())
            return std::nullopt;
        if (!c.hasValue)
            return sheet::CellValue();
        if (c.isText())
            return sheet::CellValue::text(c.value);
        const std::optional<Money> m = Money::parse(c.value);
        return m ? std::optional(sheet::CellValue::number(*m)) : std::nullopt;
    }
    void forEachFilled(const sheet::Area& area, const std::function<void(int, int)>& visita) override
    {
        for (auto it = f_.cells.cbegin(); it != f_.cells.cend(); ++it) {
            const sheet::Area a = sheet::Area::parse(it.key());
            if ((it.value().hasValue || !it.value().formula.isEmpty()) && area.contains(a.firstRow, a.firstColumn))
                visita(a.firstRow, a.firstColumn);
        }
    }

private:
    const XlsxFile& f_;
};

// What the cell shows, "#,##0.00": a number as written, a formula as the
// spreadsheet computes it from the file's cells; "(none)" for anything else.
QString cifraDeCelda(const XlsxFile& f, int fila, int columna)
{
    const XlsxCell c = f.cells.value(sheet::cellAddress(fila, columna));
    std::optional<Money> m;
    if (!c.formula.isEmpty()) {
        CeldasDelArchivo celdas(f);
        const std::optional<sheet::CellValue> v = sheet::formula::evaluate(QStringLiteral("=") + c.formula, celdas);
        if (v && v->isNumber())
            m = v->number();
    } else if (c.hasValue && !c.isText()) {
        m = Money::parse(c.value);
    }
    return m ? m->format(QStringLiteral("#,##0.00")) : QStringLiteral("(none)");
}

// The first capture of the pattern in a printed page's text, each group
// joined by " | "; "(none)" when it is not there.
QString capturas(const QString& texto, const QString& patron)
{
    const QRegularExpressionMatch m =
        QRegularExpression(patron, QRegularExpression::MultilineOption).match(texto);
    if (!m.hasMatch())
        return QStringLiteral("(none)");
    QStringList out;
    for (int i = 1; i <= m.lastCapturedIndex(); ++i)
        out << m.captured(i);
    return out.join(QStringLiteral(" | "));
}

} // namespace cifras_cuadran

using namespace cifras_cuadran;

class CifrasCuadranDb : public ReportesFixture {
protected:
    void TearDown() override
    {
        delete estado;
        delete balanza;
        delete balance;
        delete movimientos;
        ReportesFixture::TearDown();
    }

    // The random books' chart, data from January 2026, May 2026 in
    // process, P "31100102" (RESULTADO DEL PERIODO), N "31100101". Up to the
    // end of May: income 1,000.00, expenses 400.00; then an expense line of
    // minus `negativo` on "51100102", which has no other line, against a
    // debit of the same on the cash.
    void libroDeMayo(const char* negativo)
    {
        LibroAleatorio::escribeCatalogo(con());
        parametros(QDate(2026, 1, 1), QDate(2026, 5, 1));
        resultados();
        con().ExecuteAction("INSERT INTO Parametro (CodMuni, NombreMuni, NombreDepto) VALUES (?, ?, ?)",
                            {"0401", "Copan Ruinas", "Copan"});
        partida(1, QDate(2026, 1, 1), "PI",
                {{"11100101", "5000", "0"}, {"21100101", "0", "3000"}, {"31100201", "0", "2000"}});
        partida(2, QDate(2026, 2, 1), "PD", {{"11100101", "50", "0"}, {"22", "0", "50"}});
        partida(3, QDate(2026, 3, 10), "PD", {{"11100101", "1000", "0"}, {"41100101", "0", "1000"}});
        partida(4, QDate(2026, 4, 2), "PD", {{"51100101", "400", "0"}, {"11100102", "0", "400"}});
        partida(5, QDate(2026, 5, 20), "PD", {{"21100101", "100", "0"}, {"11100101", "0", "100"}});
        partida(6, QDate(2026, 6, 1), "PD", {{"11100101", "777", "0"}, {"41100101", "0", "777"}});
        const QString menos = QStringLiteral("-") + QString::fromLatin1(negativo);
        partida(7, QDate(2026, 5, 15), "PD",
                {{"51100102", menos.toLatin1().constData(), "0"}, {"11100101", negativo, "0"}});
    }

    // The result accounts of the random books' chart: P "31100102"
    // (RESULTADO DEL PERIODO), N "31100101".
    void resultados()
    {
        con().ExecuteAction("UPDATE ParametroCont SET CtaResultadoPeriodo = ?, CtaResultadoNeto = ?",
                            {"31100102", "31100101"});
    }

    // The report window's run of a kind for a month (May 2026 unless
    // given) at a level (5 unless given): the printed document, or the
    // workbook's sheet.
    const PrintedDocument& impreso(int kind, const char* m = "05", const char* a = "2026", const char* nivel = "5")
    {
        qDeleteAll(previews);
        previews.clear();
        pide(kind);
        mes(QString::fromLatin1(m), QString::fromLatin1(a), QString::fromLatin1(nivel));
        boxes.clear();
        imprime();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
        EXPECT_EQ(previews.size(), 1) << "kind " << kind;
        return documento();
    }
    const sheet::Worksheet& libro(int kind, sheet::ScopedHandOverRecorder& entregas, const char* m = "05",
                                  const char* a = "2026", const char* nivel = "5")
    {
        entregas.recorder.opened.clear();
        pide(kind, 1);
        mes(QString::fromLatin1(m), QString::fromLatin1(a), QString::fromLatin1(nivel));
        boxes.clear();
        imprime();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
        EXPECT_EQ(entregas.recorder.opened.size(), 1) << "kind " << kind;
        return entregas.recorder.opened.last().book.sheet();
    }

    // The report window's run of a kind (3, 41) for an account and a range,
    // printed or, with `excel`, as a workbook.
    void deCuenta(int kind, const QString& cuenta, const char* desde, const char* hasta, int excel = 0)
    {
        qDeleteAll(previews);
        previews.clear();
        pide(kind, excel);
        fechas(QString::fromLatin1(desde), QString::fromLatin1(hasta));
        w->txtCuenta->setText(cuenta);
        boxes.clear();
        imprime();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    }

    // The text of the document's page, written to a PDF and read back;
    // nullopt without pdftotext (the laid-out texts then stand alone).
    std::optional<QString> pagina(const PrintedDocument& d, const QString& nombre)
    {
        const QString pdf = pdfs.filePath(nombre + QStringLiteral(".pdf"));
        QString error;
        EXPECT_TRUE(ReportRender::writePdf(d, pdf, &error)) << error.toStdString();
        return pdfText(pdf);
    }

    QTemporaryDir pdfs;

    frmEstResAcum* estado = nullptr;
    frmBalComprob* balanza = nullptr;
    frmBalGerAcum* balance = nullptr;
    frmTransCuenta* movimientos = nullptr;
};

TEST_F(CifrasCuadranDb, ANegativeExpenseLineKeepsItsRowsAndTheResultOnScreenOnPaperAndInTheWorkbook)
{
    struct Caso {
        const char* negativo;
        const char* resultado;   // the income statement's, and the period's result on the balance sheet
    };
    const Caso casos[] = {
        // Its own account goes below 0 while "5" stays above.
        {"1.00", "601.00"},
        // "5" and every group above the line go below 0.
        {"999999999999.99", "1,000,000,000,599.99"},
    };
    QTemporaryDir carpeta;
    sheet::ScopedHandOverRecorder entregas(carpeta.path());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.negativo);
        con().ExecuteAction("DELETE FROM Transaccion");
        con().ExecuteAction("DELETE FROM Partida");
        con().ExecuteAction("DELETE FROM Catalogo");
        con().ExecuteAction("DELETE FROM ParametroCont");
        con().ExecuteAction("DELETE FROM Parametro");
        libroDeMayo(c.negativo);
        const Money resultado = monto(QString::fromLatin1(c.resultado));

        // The balance sheet's RESULTADO DEL PERIODO: on screen debit-positive,
        // printed and in its workbook credit-positive.
        delete balance;
        balance = new frmBalGerAcum;
        balance->txtNivel->setText("5");
        balance->cmdOk->click();
        Money enPantalla;
        for (const Fila& f : filasDe(balance->lista(), {"DebitoMensual"}))
            if (f.codigo == "31100102")
                enPantalla = -f.cifras[0];
        EXPECT_EQ(enPantalla, resultado);
        const PrintedDocument& general = impreso(7);
        const QStringList nombres = general.texts("txtNombreCta");
        const qsizetype p = nombres.indexOf(QRegularExpression(QStringLiteral("^ *RESULTADO DEL PERIODO$")));
        ASSERT_GE(p, 0) << nombres.join("|").toStdString();
        EXPECT_EQ(general.texts("txtDebitoMensual").value(p), QString::fromLatin1(c.resultado));
        const sheet::Worksheet& hojaGeneral = libro(7, entregas);
        bool enHoja = false;
        for (int r = 12; !hojaGeneral.value(r, 1).isEmpty(); ++r)
            if (hojaGeneral.value(r, 1).text().trimmed() == "RESULTADO DEL PERIODO") {
                EXPECT_EQ(hojaGeneral.value(r, 2).number(), resultado);
                enHoja = true;
            }
        EXPECT_TRUE(enHoja);

        // The income statement on screen: every account that moved, the
        // negative one too; the result from the level-1 rows listed.
        delete estado;
        estado = new frmEstResAcum;
        estado->txtNivel->setText("5");
        estado->cmdOk->click();
        const QVector<Fila> pantalla = filasDe(estado->lista(), {"DebitoMensual", "CreditoMensual", "Saldo"});
        QStringList listadas;
        for (const Fila& f : pantalla)
            listadas << f.codigo;
        EXPECT_TRUE(listadas.contains("51100102")) << listadas.join(" ").toStdString();
        EXPECT_EQ(descuadres(pantalla), QStringList());
        EXPECT_EQ(estado->lblSaldo->text(), QString::fromLatin1(c.resultado));
        EXPECT_EQ(-primerNivel(pantalla, 3)[2], resultado);

        // Printed: income credit-positive, the year and the month.
        const PrintedDocument& resultados = impreso(8);
        const QStringList impresas = resultados.texts("txtNombreCta");
        const QVector<Fila> papel = filasImpresas(codigosPorNombre(con(), impresas),
                                                  {resultados.texts("txtCreditoMensual"), resultados.texts("txtSaldo")});
        EXPECT_TRUE(impresas.contains("SUELDOS TEMPORALES")) << impresas.join("|").toStdString();
        EXPECT_EQ(descuadres(papel), QStringList());
        EXPECT_EQ(resultados.texts("lblResAcum"), QStringList{QString::fromLatin1(c.resultado)});
        EXPECT_EQ(ingresosMenosGastos(papel, 0), resultado);
        EXPECT_EQ(monto(resultados.texts("lblResMensual").value(0)), ingresosMenosGastos(papel, 1));

        // The workbook: the printed rows and the printed result.
        const sheet::Worksheet& hojaResultados = libro(8, entregas);
        QStringList nombresHoja;
        QVector<QStringList> columnasHoja(2);
        int r = 12;
        for (; hojaResultados.value(r, 1).text() != QStringLiteral("RESULTADO DEL PERÍODO"); ++r) {
            ASSERT_LT(r, 200);
            if (hojaResultados.value(r, 1).isEmpty())
                continue;
            nombresHoja << hojaResultados.value(r, 1).text();
            columnasHoja[0] << hojaResultados.value(r, 2).number().format("#,##0.00");
            columnasHoja[1] << hojaResultados.value(r, 3).number().format("#,##0.00");
        }
        EXPECT_EQ(nombresHoja, impresas);
        EXPECT_EQ(descuadres(filasImpresas(codigosPorNombre(con(), nombresHoja), columnasHoja)), QStringList());
        EXPECT_EQ(hojaResultados.value(r, 2).number(), resultado);

        // The trial balance of May on screen: the month's movement, the
        // negative debit too, and the level-1 totals its rows add up to.
        delete balanza;
        balanza = new frmBalComprob;
        balanza->txtNivel->setText("5");
        balanza->cmdOk->click();
        const QVector<Fila> mayo = filasDe(balanza->lista(), {"DebitoMensual", "CreditoMensual"});
        EXPECT_EQ(descuadres(mayo), QStringList());
        EXPECT_EQ(primerNivel(mayo, 2),
                  (QVector<Money>{monto(balanza->txtDebitos->text()), monto(balanza->txtCreditos->text())}));

        // Printed and in its workbook: the same rows, adding up to the
        // totals.
        const PrintedDocument& balanzaImpresa = impreso(6);
        const QVector<Fila> papelBalanza = filasImpresas(
            balanzaImpresa.texts("txtCtaContable"),
            {balanzaImpresa.texts("txtSaldoAnterior"), balanzaImpresa.texts("txtDebitoMensual"),
             balanzaImpresa.texts("txtCreditoMensual"), balanzaImpresa.texts("txtSaldo")});
        EXPECT_TRUE(balanzaImpresa.texts("txtCtaContable").contains("51100102"));
        EXPECT_EQ(descuadres(papelBalanza), QStringList());
        const QVector<Money> totales = {monto(balanzaImpresa.texts("lblSaldoAnterior").value(0)),
                                        monto(balanzaImpresa.texts("lblSaldoDebitos").value(0)),
                                        monto(balanzaImpresa.texts("lblSaldoCreditos").value(0)),
                                        monto(balanzaImpresa.texts("lblSaldoActual").value(0))};
        EXPECT_EQ(primerNivel(papelBalanza, 4), totales);
        EXPECT_TRUE(totales[0].isZero() && totales[3].isZero()) << describe(totales).toStdString();
        const sheet::Worksheet& hojaBalanza = libro(6, entregas);
        QStringList codigosHoja;
        r = 12;
        for (; hojaBalanza.value(r, 2).text() != QStringLiteral("T O T A L:"); ++r) {
            ASSERT_LT(r, 200);
            codigosHoja << hojaBalanza.value(r, 1).text();
        }
        EXPECT_EQ(codigosHoja, balanzaImpresa.texts("txtCtaContable"));
        EXPECT_EQ((QVector<Money>{hojaBalanza.value(r, 3).number(), hojaBalanza.value(r, 4).number(),
                                  hojaBalanza.value(r, 5).number(), hojaBalanza.value(r, 6).number()}),
                  totales);
    }
}

// The demo book of 2026 (an opening entry with 40,000.00 credited to the
// earlier years' result "32100102", expenses of 25,000.00 and income of
// 1,000.00 in December: a loss of 24,000.00), then January and February of
// 2027 in process with entries of their own. Income and expenses start
// 2027 at 0, and the 2026 loss stands on "32100102" and the groups above it
// before the month, as on the balance sheet: the balance columns add up to
// 0 at every level, printed, in the workbook and on screen alike.
TEST_F(CifrasCuadranDb, AfterTheYearChangeTheTrialBalanceCarriesTheEarlierResultAndAddsUpToZero)
{
    seedDemo(QDate(2026, 12, 15));
    con().ExecuteAction("UPDATE ParametroCont SET MesActivoInicio = ?, MesActivoFin = ?, FechaCierreAnual = ?",
                        {QDate(2027, 2, 1), QDate(2027, 2, 28), QDate(2027, 12, 31)});
    partida(901, QDate(2027, 1, 5), "PD", {{"51200101", "1500", "0"}, {"11100201", "0", "1500"}});
    partida(902, QDate(2027, 1, 20), "PD", {{"11100101", "800", "0"}, {"41100101", "0", "800"}});
    partida(903, QDate(2027, 2, 10), "PD", {{"11100101", "300", "0"}, {"31100101", "0", "300"}});

    struct Caso {
        const char* mes;
        const char* nivel;
        QStringList lineas;   // code | before | debits | credits | after, of the accounts named
    };
    const Caso casos[] = {
        {"01", "1",
         {"1 | 666,000.00 | 800.00 | 1,500.00 | 665,300.00", "2 | -350,000.00 | 0.00 | 0.00 | -350,000.00",
          "3 | -316,000.00 | 0.00 | 0.00 | -316,000.00", "4 | 0.00 | 0.00 | 800.00 | -800.00",
          "5 | 0.00 | 1,500.00 | 0.00 | 1,500.00"}},
        {"01", "5",
         {"3 | -316,000.00 | 0.00 | 0.00 | -316,000.00", "31 | -300,000.00 | 0.00 | 0.00 | -300,000.00",
          "32 | -16,000.00 | 0.00 | 0.00 | -16,000.00", "321001 | -16,000.00 | 0.00 | 0.00 | -16,000.00",
          "32100102 | -16,000.00 | 0.00 | 0.00 | -16,000.00", "51200101 | 0.00 | 1,500.00 | 0.00 | 1,500.00"}},
        {"02", "3",
         {"3 | -316,000.00 | 0.00 | 300.00 | -316,300.00", "32 | -16,000.00 | 0.00 | 0.00 | -16,000.00",
          "321 | -16,000.00 | 0.00 | 0.00 | -16,000.00", "4 | -800.00 | 0.00 | 0.00 | -800.00",
          "5 | 1,500.00 | 0.00 | 0.00 | 1,500.00"}},
        {"02", "5", {"32100102 | -16,000.00 | 0.00 | 0.00 | -16,000.00"}},
    };
    QTemporaryDir carpeta;
    sheet::ScopedHandOverRecorder entregas(carpeta.path());
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.mes) + "/2027 nivel " + c.nivel);
        qDeleteAll(previews);
        previews.clear();
        pide(6);
        mes(QString::fromLatin1(c.mes), "2027", QString::fromLatin1(c.nivel));
        boxes.clear();
        imprime();
        ASSERT_EQ(previews.size(), 1) << boxes.texts().join("|").toStdString();
        const PrintedDocument& d = documento();
        const QStringList codigos = d.texts("txtCtaContable");
        QStringList lineas;
        for (const QString& esperada : c.lineas) {
            const qsizetype i = codigos.indexOf(esperada.section(" | ", 0, 0));
            lineas << (i < 0 ? QStringLiteral("(no está)")
                             : QStringList{codigos[i], d.texts("txtSaldoAnterior").value(i),
                                           d.texts("txtDebitoMensual").value(i), d.texts("txtCreditoMensual").value(i),
                                           d.texts("txtSaldo").value(i)}
                                   .join(" | "));
        }
        EXPECT_EQ(lineas, c.lineas);
        EXPECT_EQ(d.texts("lblSaldoAnterior"), QStringList{"0.00"});
        EXPECT_EQ(d.texts("lblSaldoActual"), QStringList{"0.00"});
        EXPECT_EQ(d.texts("lblSaldoDebitos"), d.texts("lblSaldoCreditos"));
        const QVector<Fila> papel = filasImpresas(codigos, {d.texts("txtSaldoAnterior"), d.texts("txtDebitoMensual"),
                                                            d.texts("txtCreditoMensual"), d.texts("txtSaldo")});
        EXPECT_EQ(descuadres(papel), QStringList());

        // The workbook of the same month and level: the same totals.
        entregas.recorder.opened.clear();
        pide(6, 1);
        mes(QString::fromLatin1(c.mes), "2027", QString::fromLatin1(c.nivel));
        imprime();
        ASSERT_EQ(entregas.recorder.opened.size(), 1);
        const sheet::Worksheet& hoja = entregas.recorder.opened[0].book.sheet();
        const int total = 12 + int(codigos.size());
        EXPECT_EQ(hoja.value(total, 2).text(), "T O T A L:");
        EXPECT_TRUE(hoja.value(total, 3).number().isZero());
        EXPECT_TRUE(hoja.value(total, 6).number().isZero());
    }

    // On screen, February in process: "3" moved, and starts the month with
    // the earlier years' result as printed.
    balanza = new frmBalComprob;
    balanza->txtNivel->setText("1");
    balanza->cmdOk->click();
    const QVector<Fila> pantalla = filasDe(balanza->lista(), {"SaldoAnterior", "DebitoMensual", "CreditoMensual", "Saldo"});
    ASSERT_FALSE(pantalla.isEmpty());
    QStringList filas;
    for (const Fila& f : pantalla) {
        QStringList v{f.codigo};
        for (const Money& m : f.cifras)
            v << m.format("#,##0.00");
        filas << v.join(" | ");
    }
    EXPECT_EQ(filas, (QStringList{"1 | 665,300.00 | 300.00 | 0.00 | 665,600.00",
                                  "3 | -316,000.00 | 0.00 | 300.00 | -316,300.00"}));
}

// The demo's bank accounts: "11100201" with 200,000.00 of the opening entry
// on 1 January 2026, 10,000.00 paid in February and 25,000.00 in March;
// "11100202" with 50,000.00 of the opening entry, the largest amount a line
// holds credited in February and a debit of minus 1.00 in March. Their
// movements up to 31 March close on the balance then, whatever month the
// period starts in: the opening entry listed in the period opens it, as it
// stays out of the totals. On screen and on paper; and the general-ledger
// book, on its printed page and in its workbook (whose totals are computed
// from its rows), opens, totals and closes with the window's figures.
TEST_F(CifrasCuadranDb, TheMovementsOfAnAccountCloseOnItsBalanceWhereverThePeriodStarts)
{
    seedDemo(QDate(2026, 3, 15));
    partida(990, QDate(2026, 2, 10), "PD",
            {{"21100101", "999999999999.99", "0"}, {"11100202", "0", "999999999999.99"}});
    partida(991, QDate(2026, 3, 5), "PD", {{"11100202", "-1", "0"}, {"21100101", "0", "-1"}});
    struct Caso {
        const char* cuenta;
        const char* desde;
        const char* hasta;
        const char* cifras;   // Saldo Anterior | Movimiento | Saldo
        int lineas;
    };
    const Caso casos[] = {
        {"11100201", "01/12/2025", "31/03/2026", "200,000.00 | -35,000.00 | 165,000.00", 3},
        {"11100201", "01/01/2026", "31/03/2026", "200,000.00 | -35,000.00 | 165,000.00", 3},
        {"11100201", "15/01/2026", "31/03/2026", "200,000.00 | -35,000.00 | 165,000.00", 2},
        {"11100201", "01/02/2026", "31/03/2026", "200,000.00 | -35,000.00 | 165,000.00", 2},
        {"11100201", "01/12/2025", "31/01/2026", "200,000.00 | 0.00 | 200,000.00", 1},
        {"11100201", "01/12/2025", "31/12/2025", "0.00 | 0.00 | 0.00", 0},
        // A period that ends before it starts lists nothing and closes on
        // the balance before it.
        {"11100201", "01/03/2026", "31/01/2026", "190,000.00 | 0.00 | 190,000.00", 0},
        {"11100202", "01/01/2026", "31/03/2026", "50,000.00 | -1,000,000,000,000.99 | -999,999,950,000.99", 3},
        {"11100202", "01/02/2026", "31/03/2026", "50,000.00 | -1,000,000,000,000.99 | -999,999,950,000.99", 2},
        {"11100202", "01/03/2026", "31/03/2026", "-999,999,949,999.99 | -1.00 | -999,999,950,000.99", 1},
    };
    QTemporaryDir carpeta;
    sheet::ScopedHandOverRecorder entregas(carpeta.path());
    movimientos = new frmTransCuenta;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cuenta) + " " + c.desde + " - " + c.hasta);
        const QString cuenta = QString::fromLatin1(c.cuenta);
        movimientos->txtCuenta->setText(cuenta);
        movimientos->txtFecha1->setText(QString::fromLatin1(c.desde));
        movimientos->txtFecha2->setText(QString::fromLatin1(c.hasta));
        boxes.clear();
        movimientos->cmdOk->click();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
        EXPECT_EQ(QStringList({movimientos->lblSaldoAnterior->text(), movimientos->lblMovimiento->text(),
                               movimientos->lblSaldo->text()})
                      .join(" | "),
                  QString::fromLatin1(c.cifras));
        if (c.lineas == 0)
            continue;   // the printed report and the book show nothing without lines
        deCuenta(3, cuenta, c.desde, c.hasta);
        ASSERT_EQ(previews.size(), 1);
        const PrintedDocument& d = documento();
        EXPECT_EQ(d.texts("txtDebito").size(), c.lineas);
        EXPECT_EQ(QStringList({d.texts("lblSaldoAnterior").value(0), d.texts("lblMovimiento").value(0),
                               d.texts("LblSaldo").value(0)})
                      .join(" | "),
                  QString::fromLatin1(c.cifras));

        // The general-ledger book: SALDO ANTERIOR, the totals and the final
        // balance of its printed page are the window's Saldo Anterior, totals
        // and Saldo, so that the opening plus the debits less the credits
        // printed is the balance printed; the last line's running balance is
        // that balance.
        const QString enVentana =
            QStringList{movimientos->lblSaldoAnterior->text(), movimientos->lblDebitos->text(),
                        movimientos->lblCreditos->text(), movimientos->lblSaldo->text()}
                .join(" | ");
        deCuenta(41, cuenta, c.desde, c.hasta);
        ASSERT_EQ(previews.size(), 1);
        const PrintedDocument& mayor = documento();
        EXPECT_EQ(mayor.texts("TxtDebito").size(), c.lineas);
        EXPECT_EQ(mayor.texts("TxtSumSaldo"), QStringList{mayor.texts("TxtSaldo").value(c.lineas - 1)});
        if (const std::optional<QString> texto =
                pagina(mayor, QStringLiteral("mayor-%1-%2").arg(cuenta, QString::fromLatin1(c.desde).remove('/')))) {
            EXPECT_EQ(capturas(*texto, QStringLiteral(R"(SALDO ANTERIOR\s+(\S+))")) + " | " +
                          capturas(*texto, QStringLiteral(R"(T O T A L:\s+(\S+)\s+(\S+)\s+(\S+))")),
                      enVentana)
                << texto->toStdString();
        }

        // Its workbook: "Saldo Anterior:", the totals as the sheet computes
        // them from its rows, and the final balance.
        entregas.recorder.opened.clear();
        deCuenta(41, cuenta, c.desde, c.hasta, 1);
        ASSERT_EQ(entregas.recorder.opened.size(), 1);
        const XlsxFile hoja(entregas.recorder.opened[0].path);
        ASSERT_TRUE(hoja.error.isEmpty()) << hoja.error.toStdString();
        const int total = 12 + c.lineas;
        EXPECT_EQ(hoja.cells.value(sheet::cellAddress(total, 4)).value, "T O T A L:");
        EXPECT_EQ(QStringList({cifraDeCelda(hoja, 10, 7), cifraDeCelda(hoja, total, 5), cifraDeCelda(hoja, total, 6),
                               cifraDeCelda(hoja, total, 7)})
                      .join(" | "),
                  enVentana);
        EXPECT_EQ(cifraDeCelda(hoja, total - 1, 7), cifraDeCelda(hoja, total, 7));
    }
}

// December 2026 of the demo book: the surcharges "42100201" (RECARGOS)
// charged and given back, a credit of 500.00 and a debit of 500.00, so that
// it and its group "421002" (RECARGOS E INTERESES) moved with balances of 0.
// The window lists them; so do the printed statement, on its page, and its
// workbook from the report window: the window's rows, in its order, adding
// up to their results.
TEST_F(CifrasCuadranDb, ARowWhoseDebitsEqualItsCreditsIsListedOnPaperAndInTheWorkbookAsOnScreen)
{
    seedDemo(QDate(2026, 12, 15));
    partida(801, QDate(2026, 12, 3), "PD", {{"11100101", "500", "0"}, {"42100201", "0", "500"}});
    partida(802, QDate(2026, 12, 10), "PD", {{"42100201", "500", "0"}, {"11100101", "0", "500"}});

    estado = new frmEstResAcum;
    estado->txtNivel->setText("5");
    estado->cmdOk->click();
    QStringList enPantalla;
    Recordset lista = estado->lista();
    for (lista.MoveFirst(); !lista.isEOF(); lista.MoveNext())
        enPantalla << lista.text("NombreCta");
    EXPECT_TRUE(enPantalla.contains("RECARGOS E INTERESES") && enPantalla.contains("RECARGOS"))
        << enPantalla.join("|").toStdString();

    const PrintedDocument& d = impreso(8, "12", "2026", "5");
    const QStringList impresas = d.texts("txtNombreCta");
    EXPECT_EQ(impresas, enPantalla);
    const QVector<Fila> papel =
        filasImpresas(codigosPorNombre(con(), impresas), {d.texts("txtCreditoMensual"), d.texts("txtSaldo")});
    EXPECT_EQ(descuadres(papel), QStringList());
    EXPECT_EQ(monto(d.texts("lblResAcum").value(0)), ingresosMenosGastos(papel, 0));
    EXPECT_EQ(monto(d.texts("lblResMensual").value(0)), ingresosMenosGastos(papel, 1));
    if (const std::optional<QString> texto = pagina(d, QStringLiteral("recargos"))) {
        for (const char* nombre : {"RECARGOS E INTERESES", "RECARGOS"})
            EXPECT_EQ(capturas(*texto, QStringLiteral(R"(^\s*%1\s+(\S+)\s+(\S+)\s*$)").arg(QString::fromLatin1(nombre))), "0.00 | 0.00")
                << nombre << "\n"
                << texto->toStdString();
    }

    QTemporaryDir carpeta;
    sheet::ScopedHandOverRecorder entregas(carpeta.path());
    const sheet::Worksheet& hoja = libro(8, entregas, "12", "2026", "5");
    QStringList enHoja;
    QVector<QStringList> columnas(2);
    int r = 12;
    for (; hoja.value(r, 1).text() != QStringLiteral("RESULTADO DEL PERÍODO"); ++r) {
        ASSERT_LT(r, 200);
        if (hoja.value(r + 1, 1).text() == QStringLiteral("RESULTADO DEL PERÍODO"))
            continue;   // the empty row above the result
        enHoja << hoja.value(r, 1).text();
        columnas[0] << hoja.value(r, 2).number().format("#,##0.00");
        columnas[1] << hoja.value(r, 3).number().format("#,##0.00");
    }
    EXPECT_EQ(enHoja, enPantalla);
    const QVector<Fila> enLibro = filasImpresas(codigosPorNombre(con(), enHoja), columnas);
    EXPECT_EQ(descuadres(enLibro), QStringList());
    EXPECT_EQ(hoja.value(r, 2).number(), ingresosMenosGastos(enLibro, 0));
    EXPECT_EQ(hoja.value(r, 3).number(), ingresosMenosGastos(enLibro, 1));
}

// Two level-1 income accounts, "4" and "6" (this one with a debit of minus
// 0.50), and two level-1 expense accounts, "5" and "7", all moved in March
// 2026, the month in process: the month's posting adds each pair into the
// month's result, 1,050.50, and so do the income statement on screen, on
// its printed page and in its workbook, and the monthly statement of the
// posted totals.
TEST_F(CifrasCuadranDb, TwoLevelOneAccountsOfOneTypeAreAddedAsTheMonthsPostingAddsThem)
{
    parametros(QDate(2026, 1, 1), QDate(2026, 3, 1));
    con().ExecuteAction("INSERT INTO Parametro (CodMuni, NombreMuni, NombreDepto) VALUES (?, ?, ?)",
                        {"0401", "Copan Ruinas", "Copan"});
    cuenta("1", "Activo", 1, 10);
    cuenta("4", "Ingresos", 1, 40);
    cuenta("5", "Gastos", 1, 50);
    cuenta("6", "Otros ingresos", 1, 40);
    cuenta("7", "Otros gastos", 1, 50);
    partida(1, QDate(2026, 3, 2), "PD", {{"1", "1000", "0"}, {"4", "0", "1000"}});
    partida(2, QDate(2026, 3, 3), "PD", {{"1", "300", "0"}, {"6", "0", "300"}});
    partida(3, QDate(2026, 3, 4), "PD", {{"6", "-0.50", "0"}, {"1", "0", "-0.50"}});
    partida(4, QDate(2026, 3, 5), "PD", {{"5", "200", "0"}, {"1", "0", "200"}});
    partida(5, QDate(2026, 3, 6), "PD", {{"7", "50", "0"}, {"1", "0", "50"}});
    const QString resultado = QStringLiteral("1,050.50");

    const Mayorizacion::Hecho posteo =
        Mayorizacion::Mayorizar(con(), QDate(2026, 3, 1), QDate(2026, 3, 31), true, QString());
    ASSERT_TRUE(posteo.hecho) << posteo.errores.join("|").toStdString();
    EXPECT_EQ(posteo.resultado.format("#,##0.00"), resultado);

    estado = new frmEstResAcum;
    estado->txtNivel->setText("1");
    estado->cmdOk->click();
    EXPECT_EQ(estado->lblSaldo->text(), resultado);

    const PrintedDocument& d = impreso(8, "03", "2026", "1");
    EXPECT_EQ(d.texts("lblResAcum"), QStringList{resultado});
    EXPECT_EQ(d.texts("lblResMensual"), QStringList{resultado});
    if (const std::optional<QString> texto = pagina(d, QStringLiteral("dos-de-primer-nivel"))) {
        EXPECT_EQ(capturas(*texto, QStringLiteral(R"(RESULTADO DEL PERÍODO\s+(\S+)\s+(\S+))")),
                  resultado + " | " + resultado)
            << texto->toStdString();
    }

    QTemporaryDir carpeta;
    sheet::ScopedHandOverRecorder entregas(carpeta.path());
    const sheet::Worksheet& hoja = libro(8, entregas, "03", "2026", "1");
    int r = 12;
    while (r < 200 && hoja.value(r, 1).text() != QStringLiteral("RESULTADO DEL PERÍODO"))
        ++r;
    EXPECT_EQ(hoja.value(r, 2).number().format("#,##0.00"), resultado);
    EXPECT_EQ(hoja.value(r, 3).number().format("#,##0.00"), resultado);

    frmEstResMes mensual;
    mensual.txtNivel->setText("1");
    mensual.cmdOk->click();
    EXPECT_EQ(mensual.lblSaldo->text(), resultado);
    if (Recordset& rs = deConta().rsEstResultadoMes(); rs.State())
        rs.Close();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
}

// Random balanced books of three years, an expense line of
// -999,999,999,999.99 each 15 June among their negative lines, the result
// accounts of the chart: in every month tested, January of each year and
// June among them, the trial balance's rows add up (its balance columns to
// 0), the income statement's rows add up to its results, at the deepest
// level, and the balance sheet's assets are its liabilities and capital.
TEST_F(CifrasCuadranDb, OnRandomBalancedBooksEveryMonthsStatementsAddUp)
{
    parametros(QDate(2024, 1, 1), QDate(2026, 12, 1));
    resultados();
    for (quint32 semilla : {11u, 20261231u}) {
        con().ExecuteAction("DELETE FROM Transaccion");
        con().ExecuteAction("DELETE FROM Partida");
        con().ExecuteAction("DELETE FROM Catalogo");
        LibroAleatorio(semilla, true).escribe(con());
        for (const QDate& mes : {QDate(2024, 1, 1), QDate(2025, 1, 1), QDate(2025, 2, 1), QDate(2025, 6, 1),
                                 QDate(2026, 1, 1), QDate(2026, 6, 1), QDate(2026, 12, 1)}) {
            const std::string caso = "semilla " + std::to_string(semilla) + " " + mes.toString(Qt::ISODate).toStdString();
            const auto balanza = BalanceImpreso::Calcula(con(), mes, 99);
            ASSERT_TRUE(balanza) << caso;
            QVector<Fila> impresas;
            for (const BalanceComprobacion::Fila& f : balanza->filas)
                impresas << Fila{f.CtaContable.trimmed(), {f.SaldoAnterior, f.DebitoMensual, f.CreditoMensual, f.Saldo}};
            EXPECT_EQ(descuadres(impresas), QStringList()) << caso;
            const BalanceImpreso::Totales& t = balanza->totales;
            EXPECT_EQ(primerNivel(impresas, 4), (QVector<Money>{t.SaldoAnterior, t.DebitoMensual, t.CreditoMensual, t.Saldo}))
                << caso;
            EXPECT_TRUE(t.SaldoAnterior.isZero()) << caso << " " << t.SaldoAnterior.toDecimalString().toStdString();
            EXPECT_TRUE(t.Saldo.isZero()) << caso << " " << t.Saldo.toDecimalString().toStdString();
            EXPECT_EQ(t.DebitoMensual, t.CreditoMensual) << caso;

            const auto todas = BalanceComprobacion::Calcula(con(), mes, 99);
            ASSERT_TRUE(todas) << caso;
            const BalanceComprobacion::Vista vista = BalanceComprobacion::VistaDeVentana(*todas);
            QVector<Fila> enPantalla;
            for (const BalanceComprobacion::Fila& f : vista.movidas)
                enPantalla << Fila{f.CtaContable.trimmed(), {f.DebitoMensual, f.CreditoMensual}};
            EXPECT_EQ(descuadres(enPantalla), QStringList()) << caso;
            EXPECT_EQ(primerNivel(enPantalla, 2), (QVector<Money>{vista.debitos, vista.creditos})) << caso;

            const auto estado = EstadoResultado::Calcula(con(), mes, mes.addMonths(1).addDays(-1), 99);
            ASSERT_TRUE(estado) << caso;
            const QVector<Fila> lista = filasDe(EstadoResultado::ComoLista(*estado), {"DebitoMensual", "CreditoMensual", "Saldo"});
            EXPECT_EQ(descuadres(lista), QStringList()) << caso;
            EXPECT_EQ(-primerNivel(lista, 3)[2], estado->resultadoAnio()) << caso;
            const QVector<Fila> informe = filasDe(EstadoResultado::ComoInforme(*estado), {"AcumReport", "MensualReport"});
            EXPECT_EQ(descuadres(informe), QStringList()) << caso;
            EXPECT_EQ(ingresosMenosGastos(informe, 0), estado->resultadoAnio()) << caso;
            EXPECT_EQ(ingresosMenosGastos(informe, 1), estado->resultadoMes()) << caso;

            // The balance sheet's level-1 rows: the assets are the
            // liabilities and capital, the whole accumulated result folded
            // into the capital.
            const auto balance = BalanceGeneral::Calcula(con(), BalanceGeneral::PeriodoDelMes(mes), 1);
            ASSERT_TRUE(balance) << caso;
            Money activos, pasivoCapital;
            for (const BalanceGeneral::Fila& f : *balance)
                if (f.NivelCuenta == 1)
                    (f.TipoCta == 10 ? activos : pasivoCapital) += f.Acumulado;
            EXPECT_FALSE(activos.isZero()) << caso;
            EXPECT_EQ(activos, pasivoCapital) << caso;
        }
    }
}
