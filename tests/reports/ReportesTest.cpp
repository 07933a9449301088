/*
 * These tests drive the report window over the demo ledger of 2026-03-15. They check which boxes
 * and arrows each report kind turns on, the chart of accounts per account type, the
 * registered-entries report and its totals, how half-typed dates are refused, and the refusal of a
 * workbook too big for a sheet. Unlike the lazy fixture, `ReportesDb` builds and shows the window
 * in `SetUp` without activating it. Previews are collected through the preview host, and message
 * boxes are read back as their texts.
 */
#include "DbFixture.h"

#include "catalog/RetornoSeleccion.h"
#include "excel/FilasHoja.h"
#include "platform/forms/Forms.h"
#include "platform/print/ReportPreview.h"
#include "platform/sheet/HandOver.h"
#include "reports/frmReportes.h"
#include "shell/Inicio.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The window exists from the start of each test, so a test that needs the activation set-up calls
// `Form_Activate` itself.
class ReportesDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 3, 15));
        ReportPreview::setHost([this](QWidget* w) { previews << w; });
        w = new frmReportes;
        w->show();
    }
    void TearDown() override
    {
        delete w;
        qDeleteAll(previews);
        ReportPreview::setHost(nullptr);
        RetornoSeleccion = {};
        DbTest::TearDown();
    }
    // Names come out in the fixed order of this list, which is the order the expected `fields` of
    // each case are written in.
    QStringList enabledFields()
    {
        QStringList out;
        for (QLineEdit* e : {w->txtFechaDesde, w->txtFechaHasta, w->txtMes, w->txtAno, w->txtCuenta, w->txtFondo})
            if (e->isEnabled())
                out << e->objectName();
        return out;
    }
    // `isVisibleTo(w)` reads the arrows relative to the window itself. The loop covers arrows 0 to
    // 6.
    QList<int> arrows()
    {
        QList<int> out;
        for (int i = 0; i < 7; ++i)
            if (w->lblArrow[i]->isVisibleTo(w))
                out << i;
        return out;
    }
    frmReportes* w = nullptr;
    QList<QWidget*> previews;
};

TEST_F(ReportesDb, EachKindEnablesAndMarksItsFieldsAndForgetsTheEarlierKind)
{
    struct Case { int kind; QStringList fields; QList<int> arrows; const char* label4; const char* label7; bool todos; };
    const QStringList dates = {"txtFechaDesde", "txtFechaHasta"};
    const Case cases[] = {
        {1, dates, {0, 1, 6}, "Cuenta:", "Tipo de Documento", true},
        {10, dates, {6}, "Cuenta:", "Tipo de Cuenta:", false},
        {3, dates + QStringList{"txtCuenta"}, {0, 1, 4}, "Cuenta:", "Tipo de Cuenta:", false},
        {6, dates + QStringList{"txtMes", "txtAno", "txtCuenta"}, {2, 4}, "Nivel: ", "Tipo de Cuenta:", false},
        {8, dates + QStringList{"txtMes", "txtAno", "txtCuenta"}, {2, 4}, "Nivel", "Tipo de Cuenta:", false},
        {9, dates + QStringList{"txtMes", "txtAno", "txtFondo"}, {2, 5}, "Cuenta:", "Tipo de Cuenta:", false},
        {40, dates, {0, 1}, "Cuenta:", "Tipo de Cuenta:", false},
    };
    for (const Case& k : cases) {
        // "7" is typed before each kind, which tells a kind that resets the level box (6 and 8 put
        // "3") from one that keeps the typed text.
        w->txtCuenta->setText("7");
        w->setIFlag(k.kind);
        EXPECT_EQ(enabledFields(), k.fields) << k.kind;
        EXPECT_EQ(arrows(), k.arrows) << k.kind;
        EXPECT_EQ(w->Label4->text(), QString::fromUtf8(k.label4)) << k.kind;
        EXPECT_EQ(w->Label7->text(), QString::fromUtf8(k.label7)) << k.kind;
        EXPECT_EQ(w->ChkTodos->isVisibleTo(w), k.todos) << k.kind;
        if (k.kind == 6 || k.kind == 8)
            EXPECT_EQ(w->txtCuenta->text(), "3") << "the level box starts at 3";
        else
            EXPECT_EQ(w->txtCuenta->text(), "7") << "typed text stays";
    }
    // A code picked in the account list is pasted instead of a new set-up.
    w->setIFlag(3);
    // With the account box focused and a code waiting in `RetornoSeleccion`, activation pastes the
    // code and empties the shared return value.
    w->txtCuenta->setFocus();
    RetornoSeleccion.sCtaRetorno = "11100201";
    w->Form_Activate();
    EXPECT_EQ(w->txtCuenta->text(), "11100201");
    EXPECT_TRUE(RetornoSeleccion.sCtaRetorno.isEmpty());
}

TEST_F(ReportesDb, ChartOfAccountsRunsPerTypeAndTheNextKindItsOwnReport)
{
    w->setIFlag(10);
    // Without an account type the button does nothing and shows no message.
    w->btnAceptar->click();   // no type chosen: nothing happens
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
    w->DC->setCurrentIndex(w->DC->findText("Activos"));
    w->btnAceptar->click();
    ASSERT_EQ(previews.size(), 1);
    auto* preview = qobject_cast<ReportPreview*>(previews[0]);
    ASSERT_TRUE(preview);
    const QStringList codes = preview->document().texts("txtCtaContable");
    // One printed code per catalog row of type 10, which is the type behind "Activos" in the demo
    // chart.
    EXPECT_EQ(codes.size(), con().scalar("select count(*) from Catalogo where TipoCta = 10").toInt());
    ASSERT_FALSE(codes.isEmpty());
    EXPECT_EQ(codes.first(), "1");
    EXPECT_EQ(w->DC->currentIndex(), -1) << "the combo is cleared after a run";

    // Kind 7 is the balance sheet for month 03/2026. It must run without any message and open a
    // second preview.
    w->setIFlag(7);
    w->txtMes->setText("03");
    w->txtAno->setText("2026");
    w->btnAceptar->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(previews.size(), 2) << "the balance sheet opens its own preview";

    // After a report of a period, the chart still names its type, not that
    // period.
    ParametrosReporte.sPeriodoReporte = QStringLiteral("Período: 01/11/2026 al 31/12/2026");
    w->setIFlag(10);
    w->DC->setCurrentIndex(w->DC->findText("Pasivos"));
    w->btnAceptar->click();
    ASSERT_EQ(previews.size(), 3);
    auto* again = qobject_cast<ReportPreview*>(previews[2]);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->document().texts("Etiqueta1"), QStringList{"Tipo de Cuenta: Pasivos"});
    EXPECT_FALSE(again->document().allTexts().join('|').contains(QStringLiteral("Período")));
}

TEST_F(ReportesDb, RegisteredEntriesPrintOneBlockPerEntryWithItsTotals)
{
    // Two entries of one day whose numbers sort as text, one with two lines
    // on the same account and one line on an account missing from the chart.
    const QDate day(2026, 3, 20);
    auto money = [](const char* t) { return QVariant::fromValue(*Money::parse(t)); };
    // As text "10" sorts before "9", so entry 50, document "10", prints first even though 9 < 10
    // as numbers.
    for (const auto& [key, num] : {std::pair{50, "10"}, std::pair{51, "9"}})
        con().ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                            "DescripcionPartida) VALUES (?, 'PD', ?, ?, ?)", {key, num, day, QString("Entrada %1").arg(num)});
    const char* ins = "INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)";
    // Entry 50 debits 100.10 + 50.05 = 150.15 on one account, which prints as a single line. The 7
    // on account 99999999, which is not in the chart, appears neither in the lines nor in the
    // totals (150.15, not 157.15).
    con().ExecuteAction(ins, {50, "51100101", money("100.10"), money("0")});
    con().ExecuteAction(ins, {50, "51100101", money("50.05"), money("0")});
    con().ExecuteAction(ins, {50, "11100101", money("0"), money("150.15")});
    con().ExecuteAction(ins, {50, "99999999", money("7"), money("0")});
    con().ExecuteAction(ins, {51, "11100101", money("1"), money("0")});
    con().ExecuteAction(ins, {51, "42100101", money("0"), money("1")});

    w->setIFlag(1);
    w->txtFechaDesde->setText("20/03/2026");
    w->txtFechaHasta->setText("20/03/2026");
    w->ChkTodos->setChecked(true);
    w->btnAceptar->click();
    ASSERT_EQ(previews.size(), 1) << boxes.texts().join("|").toStdString();
    const PrintedDocument& doc = qobject_cast<ReportPreview*>(previews[0])->document();
    EXPECT_EQ(doc.texts("txtNumDocumento").first(), "10") << "document 10 before document 9";
    // `NumPartida` was never set, so both entries print an empty entry number.
    EXPECT_EQ(doc.texts("txtNumPartida"), (QStringList{"", ""})) << "entries not yet numbered";
    // Each entry's accounts in the order their first line was typed.
    EXPECT_EQ(doc.texts("txtCtaContable"), (QStringList{"51100101", "11100101", "11100101", "42100101"}));
    // Debits per printed line: 150.15 and 0.00 for entry 50, then 1.00 and 0.00 for entry 51.
    EXPECT_EQ(doc.texts("txtDebito"), (QStringList{"150.15", "0.00", "1.00", "0.00"}));
    EXPECT_EQ(doc.texts(QStringLiteral("Función1")), (QStringList{"150.15", "1.00"}));
    EXPECT_EQ(doc.texts(QStringLiteral("Función2")), (QStringList{"150.15", "1.00"}));
    EXPECT_EQ(doc.texts("lblTitle").first(), QStringLiteral("Período: 20/03/2026 al 20/03/2026"));
    EXPECT_EQ(doc.texts("lblNombreAlcaldia").first(), DatosEmpresa.sNombreEmpresa);
    EXPECT_EQ(doc.texts("Etiqueta4"), QStringList{"Firma Contador(a) Municipal"});

    // One type without entries in the range: a message and no report.
    boxes.clear();
    w->ChkTodos->setChecked(false);
    // No PI entry falls on 20/03/2026, so the report is refused with a message.
    w->DC->setCurrentIndex(w->DC->findData("PI"));
    w->btnAceptar->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Ningun registro fue seleccionado...!"});
    EXPECT_EQ(previews.size(), 1);
    boxes.clear();
    // 31/02/2026 is no calendar date and is refused before any query runs.
    w->txtFechaHasta->setText("31/02/2026");
    w->btnAceptar->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Debe ingresar una fecha valida."});
}

TEST_F(ReportesDb, AHalfTypedDateIsRefusedAndTheChosenTypeStaysAfterThePreview)
{
    w->setIFlag(1);
    w->Form_Activate();
    // Only the last case is a whole date pair, so across the loop exactly one preview opens.
    struct Case { const char* desde; const char* hasta; bool valida; };
    const Case cases[] = {
        {"01/02/20", "31/03/2026", false},   // "01/02/20__" on screen: no year 2020
        {"01/03/2026", "31/03/", false},
        {"1/3/2026", "31/03/2026", false},    // the mask has no room for it
        {"01/03/2026", "31/03/2026", true},
    };
    const int pd = w->DC->findData("PD");
    ASSERT_GE(pd, 0);
    w->DC->setCurrentIndex(pd);
    for (const Case& c : cases) {
        boxes.clear();
        w->txtFechaDesde->setText(QString::fromLatin1(c.desde));
        w->txtFechaHasta->setText(QString::fromLatin1(c.hasta));
        w->btnAceptar->click();
        if (c.valida) {
            EXPECT_FALSE(boxes.texts().contains("Debe ingresar una fecha valida.")) << c.desde << " " << c.hasta;
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{"Debe ingresar una fecha valida."}) << c.desde << " " << c.hasta;
        }
    }
    ASSERT_EQ(previews.size(), 1) << boxes.texts().join("|").toStdString();
    // Coming back from the preview runs the set-up again: the type stays chosen.
    w->Form_Activate();
    EXPECT_EQ(boundValue(w->DC).toString(), "PD");
    // Another list (account types) does not keep a document type.
    w->setIFlag(10);
    w->Form_Activate();
    EXPECT_EQ(w->DC->currentIndex(), -1);
}

TEST_F(ReportesDb, AWorkbookPastTheSheetsLastRowIsRefusedWithItsLinesAndTheLimit)
{
    // A sheet of twelve rows holds the heading and no line: every book of
    // the month in process is too big for it.
    struct Hoja {
        // The row limit and the spreadsheet flag are restored when `hoja` leaves scope, even when
        // an assertion ends the test early.
        Hoja() { FilasHoja::FijaLimite(12); }
        ~Hoja()
        {
            FilasHoja::FijaLimite(0);
            ParametrosReporte.iSalidaExcel = 0;
        }
    } hoja;
    QDir().mkpath(dir.filePath("libros"));
    // File hand-overs are recorded under "libros", which lets the test prove afterwards that
    // nothing was opened or written.
    sheet::ScopedHandOverRecorder salida(dir.filePath("libros"));
    ParametrosReporte.iSalidaExcel = 1;
    const struct {
        int tipo;
        const char* cuenta;
        const char* libro;
    } casos[] = {
        {40, "", "El Libro Diario"},
        {1, "", "El reporte de partidas registradas"},
        {41, "11100101", "El Libro Mayor"},
    };
    // Each book is asked for 01/01/2026 to 31/03/2026 with all types. Its heading alone fills the
    // 12-row sheet, so each must stop with exactly one message.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.libro);
        boxes.clear();
        w->setIFlag(c.tipo);
        w->Form_Activate();
        w->txtFechaDesde->setText("01/01/2026");
        w->txtFechaHasta->setText("31/03/2026");
        w->txtCuenta->setText(QString::fromLatin1(c.cuenta));
        w->ChkTodos->setChecked(true);
        w->btnAceptar->click();
        ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join("|").toStdString();
        const QString aviso = boxes.texts().first();
        EXPECT_TRUE(aviso.startsWith(QString::fromUtf8(c.libro) + " no cabe en una hoja de cálculo: sus "))
            << aviso.toStdString();
        EXPECT_TRUE(aviso.endsWith(" filas y una hoja admite 12. No se escribió nada; elija un período más corto."))
            << aviso.toStdString();
    }
    // A refused book writes no file, hands nothing over and opens no preview.
    EXPECT_TRUE(salida.recorder.opened.isEmpty());
    EXPECT_TRUE(QDir(dir.filePath("libros")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(previews.isEmpty());
}
