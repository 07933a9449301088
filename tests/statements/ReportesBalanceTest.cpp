// The printed balance sheet, the two-column balance sheet and the
// closed-month ledger report, as laid out on the page.
#include "BalanceGeneralFixture.h"

#include "statements/ControlesEstado.h"
#include "statements/rptBalanceGral.h"
#include "statements/rptBalanceGralHor.h"
#include "statements/rptMayor.h"
#include "shell/Utilities.h"

#include <QProgressDialog>
#include <QPushButton>

// Takes the balance-sheet fixture as it is; the tests below use its libroBalance and seedDemo.
class ReportesBalanceDb : public BalanceGeneralFixture {};

TEST_F(ReportesBalanceDb, ThePrintedBalanceSheetLaysOutCreditPositiveWithItsTotalsAndSignatures)
{
    libroBalance();
    rptBalanceGral r;
    r.setPrintDate(QDate(2026, 6, 2));
    // Before SetupData the period label already holds a caption, with one space after the colon
    // where the laid-out one has three.
    EXPECT_EQ(r.control("lblPeriodo").text(), "DATOS A: Mayo del  2026") << "the caption of the object's creation";
    QStringList pasos;
    bool conCancelar = true;
    // The observer gets the progress dialog and the text of each step; it records the text, checks
    // for a push button and cancels, which the printed run ignores.
    Estados::PasosLargos::setObservador([&](QProgressDialog& d, int, const QString& texto) {
        pasos << texto;
        conCancelar = d.findChild<QPushButton*>() != nullptr;
        d.cancel();   // a printed run goes on
    });
    r.SetupData(QDate(2026, 5, 1), 5);
    Estados::PasosLargos::setObservador(nullptr);
    // Two named steps, then an empty text.
    EXPECT_EQ(pasos, (QStringList{QStringLiteral("Sumando saldos…"), QStringLiteral("Calculando el resultado del período…"),
                                  QString()}));
    // No push button in the dialog, so the printed run offers no cancel.
    EXPECT_FALSE(conCancelar);

    const PrintedDocument doc = r.layOut();
    EXPECT_EQ(doc.texts("lblNombreAlcaldia").first(), "MUNICIPALIDAD DE PRUEBA");
    EXPECT_EQ(doc.texts("Etiqueta1").first(), "Balance General");
    EXPECT_EQ(doc.texts("Etiqueta2").first(), "Expresado en Lempiras");
    EXPECT_EQ(doc.texts("lblPeriodo").first(), "DATOS A:   Mayo del  2026");
    // No code; liabilities and capital credit-positive; the petty cash with
    // its credit balance prints negative with a minus sign; rows without a
    // balance are not printed (N, "112", "113", "12" ...).
    EXPECT_EQ(doc.texts("txtNombreCta"),
              (QStringList{"ACTIVO", "   ACTIVO CORRIENTE", "      CAJA Y BANCOS", "      CAJA", "      CAJA GENERAL",
                           "      CAJA CHICA", "PASIVO", "   PASIVO CORRIENTE", "      CUENTAS POR PAGAR",
                           "      PROVEEDORES", "      PROVEEDORES LOCALES", "PASIVO SIN NIVEL", "PATRIMONIO",
                           "   PATRIMONIO MUNICIPAL", "      CAPITAL Y RESULTADOS", "      GRUPO DE CUATRO",
                           "      RESULTADOS", "      RESULTADO DEL PERIODO", "      CAPITAL MUNICIPAL",
                           "      CAPITAL INICIAL"}));
    // Traced: CAJA GENERAL 5,950.00 with CAJA CHICA −400.00 gives CAJA 5,550.00; PASIVO 2,950.00
    // is PASIVO CORRIENTE 2,900.00 plus the 50.00 of level-0 "22"; PATRIMONIO 2,600.00 is
    // RESULTADOS 600.00 plus CAPITAL MUNICIPAL 2,000.00.
    EXPECT_EQ(doc.texts("txtDebitoMensual"),
              (QStringList{"5,550.00", "5,550.00", "5,550.00", "5,550.00", "5,950.00", "-400.00", "2,950.00", "2,900.00",
                           "2,900.00", "2,900.00", "2,900.00", "50.00", "2,600.00", "2,600.00", "2,600.00", "2,000.00",
                           "600.00", "600.00", "2,000.00", "2,000.00"}));
    EXPECT_EQ(doc.texts("Etiqueta5"), QStringList{"Activos:"});
    // Assets of 5,550.00 match liabilities and capital, 2,950.00 + 2,600.00.
    EXPECT_EQ(doc.texts("lblActivos"), QStringList{"5,550.00"});
    EXPECT_EQ(doc.texts("Etiqueta6"), QStringList{"Pasivo + Capital:"});
    EXPECT_EQ(doc.texts("lblPasCap"), QStringList{"5,550.00"}) << "level 0's 50.00 is not added twice";
    EXPECT_EQ(doc.texts("Label1"), QStringList{"Firma Alcalde(sa) Municipal"});
    EXPECT_EQ(doc.texts("Label3"), QStringList{"Firma Contador(a) Municipal"});
    EXPECT_EQ(doc.texts("lblNombreModulo").first(), "Contabilidad General");
    // The print date set above, 2 June 2026, prints day first.
    EXPECT_EQ(doc.texts("Etiqueta8").first(), "02/06/2026");
    EXPECT_EQ(doc.texts("Etiqueta12").first(), QStringLiteral("Pág."));
    EXPECT_EQ(doc.texts("Etiqueta10").first(), "1");

    // The table keeps the zero rows behind the filter, CreditoMensual the
    // credits of the prefix up to the month's end.
    Recordset todas = r.tabla();
    todas.clearFilter();
    EXPECT_EQ(todas.RecordCount(), 31);
    ASSERT_TRUE(todas.Find([](const Recordset& rs) { return rs.text("CtaContable") == "11100101"; }));
    EXPECT_EQ(todas.money("CreditoMensual"), dinero("100"));

    // The same object run again gives the same report.
    r.SetupData(QDate(2026, 5, 1), 5);
    EXPECT_EQ(r.layOut().texts("txtDebitoMensual"), doc.texts("txtDebitoMensual"));
    EXPECT_EQ(r.layOut().texts("lblPasCap"), QStringList{"5,550.00"});

    // An earlier month: the lines after its end are left out, its year's
    // result runs to its end. March: assets 5,000 + 50 + 1,000; no petty cash.
    r.SetupData(QDate(2026, 3, 17), 1);
    const PrintedDocument marzo = r.layOut();
    EXPECT_EQ(marzo.texts("lblPeriodo").first(), "DATOS A:   Marzo del  2026");
    EXPECT_EQ(marzo.texts("txtNombreCta"), (QStringList{"ACTIVO", "PASIVO", "PASIVO SIN NIVEL", "PATRIMONIO"}));
    EXPECT_EQ(marzo.texts("txtDebitoMensual"), (QStringList{"6,050.00", "3,050.00", "50.00", "3,000.00"}));
    EXPECT_EQ(marzo.texts("lblActivos"), QStringList{"6,050.00"});
    EXPECT_EQ(marzo.texts("lblPasCap"), QStringList{"6,050.00"});
}

TEST_F(ReportesBalanceDb, PrintedTotalsComeFromLevelOneRowsBeforeZeroRowsAreHidden)
{
    libroBalance();
    struct Caso {
        const char* nombre;
        const char* sql;
        const char* activos;
        const char* pasivoCapital;
    };
    const Caso casos[] = {
        {"as they are", "", "5,550.00", "5,550.00"},
        // A later level-1 asset sets the total, even with no balance and so
        // not printed.
        {"the petty cash as a later level-1 asset", "UPDATE Catalogo SET NivelCuenta = 1 WHERE CtaContable = '11100102'",
         "-400.00", "5,550.00"},
        // A later level-1 asset sets the total, even with no balance and so
        // not printed.
        {"a later level-1 asset without balance",
         "INSERT INTO Catalogo (CtaContable, NombreCta, NivelCuenta, Operable, TipoCta) VALUES ('6', 'OTRO ACTIVO', 1, 0, 10)",
         "0.00", "5,550.00"},
        // Of level 0, the level-1 liability never counts.
        {"a level-1 account of level 0", "UPDATE Catalogo SET NivelCuenta = 0 WHERE CtaContable = '2'", "0.00",
         "2,600.00"},
    };
    // The cases build on each other, since no change is undone: in the fourth, "6" still sets
    // assets to 0.00, and with "2" at level 0 only PATRIMONIO's 2,600.00 counts.
    for (const Caso& c : casos) {
        // An empty sql string means no change; only its first character is tested.
        if (*c.sql)
            con().ExecuteAction(QString::fromLatin1(c.sql));
        rptBalanceGral r;
        r.SetupData(QDate(2026, 5, 1), 5);
        const PrintedDocument doc = r.layOut();
        EXPECT_EQ(doc.texts("lblActivos"), QStringList{c.activos}) << c.nombre;
        EXPECT_EQ(doc.texts("lblPasCap"), QStringList{c.pasivoCapital}) << c.nombre;
    }
}

TEST_F(ReportesBalanceDb, APrintedRunThatFailsRaisesItsErrorAndKeepsThePreviousReport)
{
    libroBalance();
    rptBalanceGral r;
    // The May run is what the failed runs below must leave in place.
    r.SetupData(QDate(2026, 5, 1), 3);
    const QStringList antes = r.layOut().texts("txtDebitoMensual");
    con().ExecuteAction("ALTER TABLE Transaccion RENAME TO TransaccionFuera");
    // With Transaccion renamed the April run throws DbError, and the table is restored before the
    // report is laid out again.
    EXPECT_THROW(r.SetupData(QDate(2026, 4, 1), 3), DbError);
    con().ExecuteAction("ALTER TABLE TransaccionFuera RENAME TO Transaccion");
    EXPECT_EQ(r.layOut().texts("txtDebitoMensual"), antes);
    EXPECT_EQ(r.layOut().texts("lblPeriodo").first(), "DATOS A:   Mayo del  2026");
    // An invalid date is refused with DbError as well.
    EXPECT_THROW(r.SetupData(QDate(), 3), DbError);
    // Without the parameter row the run throws a DbError whose description is kSinParametros.
    con().ExecuteAction("DELETE FROM ParametroCont");
    try {
        r.SetupData(QDate(2026, 5, 1), 3);
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), BalanceGeneral::kSinParametros);
    }
}

TEST_F(ReportesBalanceDb, TheTwoColumnBalanceSheetReadsTheSnapshotAndTheStoredTotalsOfTheDemo)
{
    con().ExecuteAction("DELETE FROM ParametroCont");
    seedDemo(QDate(2026, 6, 20));
    // The snapshot of May holds the opening entry's totals and May's
    // payment of 10,000.00 to suppliers; June, the month in process, the
    // chart's stored totals (the opening entry's alone: nothing has been
    // posted into the monthly totals).
    struct Cifras { QStringList activos, pasivos; const char* total; };
    // May: assets 290,000.00 + 400,000.00 = 690,000.00 against liabilities 350,000.00 plus capital
    // 340,000.00; the asset column is padded with four empty rows to the ten of the other.
    const Cifras mayo{{"690,000.00", "290,000.00", "270,000.00", "20,000.00", "400,000.00", "400,000.00", "", "", "", ""},
                      {"350,000.00", "50,000.00", "50,000.00", "300,000.00", "300,000.00", "340,000.00", "300,000.00",
                       "300,000.00", "40,000.00", "40,000.00"},
                      "690,000.00"};
    // June differs by 10,000.00 more in current assets and current liabilities: 700,000.00 =
    // 360,000.00 + 340,000.00.
    const Cifras junio{{"700,000.00", "300,000.00", "280,000.00", "20,000.00", "400,000.00", "400,000.00", "", "", "",
                        ""},
                       {"360,000.00", "60,000.00", "60,000.00", "300,000.00", "300,000.00", "340,000.00", "300,000.00",
                        "300,000.00", "40,000.00", "40,000.00"},
                       "700,000.00"};
    for (const QDate& mes : {QDate(2026, 5, 1), QDate(2026, 6, 1)}) {
        const Cifras& k = mes.month() == 5 ? mayo : junio;
        rptBalanceGralHor r;
        r.setPrintDate(QDate(2026, 6, 20));
        r.SetupData(mes, 3);
        const PrintedDocument doc = r.layOut();
        const std::string caso = mes.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(doc.texts("lblPeriodo").first(), "Datos Acumulados a: " + Utilities::MesDelAnioEncabezado(mes)) << caso;
        EXPECT_EQ(doc.texts("lblNombreAlcaldia").first(), "MUNICIPALIDAD DE PRUEBA") << caso;
        EXPECT_EQ(doc.texts("txtNombreCta"),
                  (QStringList{"ACTIVO", "   ACTIVO CORRIENTE", "      CAJA Y BANCOS", "      CUENTAS POR COBRAR",
                               "   ACTIVO NO CORRIENTE", "      BIENES MUEBLES", "", "", "", ""}))
            << caso;
        EXPECT_EQ(doc.texts("txtDebitoMensual"), k.activos) << caso;
        EXPECT_EQ(doc.texts("Text1"),
                  (QStringList{"PASIVO", "   PASIVO CORRIENTE", "      CUENTAS POR PAGAR", "   PASIVO NO CORRIENTE",
                               "      PRESTAMOS POR PAGAR", "PATRIMONIO", "   PATRIMONIO MUNICIPAL",
                               "      CAPITAL MUNICIPAL", "   RESULTADOS", "      RESULTADOS ACUMULADOS"}))
            << caso;
        EXPECT_EQ(doc.texts("Text2"), k.pasivos) << caso;
        EXPECT_EQ(doc.texts("lblActivos"), QStringList{k.total}) << caso;
        EXPECT_EQ(doc.texts("lblPasCap"), QStringList{k.total}) << caso;
        EXPECT_EQ(doc.texts("lblNombreModulo").first(), "Contabilidad General") << caso;
        EXPECT_EQ(doc.texts("Etiqueta14").first(), QStringLiteral("Pág."));
    }
    EXPECT_EQ(rptBalanceGralHor().layoutDeclared().orientation, PageOrientation::Landscape);

    // A month without a snapshot lists nothing; dates outside the closed
    // months and the month in process are refused.
    rptBalanceGralHor r;
    // March has no snapshot: the table is empty and the total prints 0.00.
    r.SetupData(QDate(2026, 3, 1), 5);
    EXPECT_EQ(r.tabla().RecordCount(), 0);
    EXPECT_EQ(r.layOut().texts("lblActivos"), QStringList{"0.00"});
    struct Rechazo {
        QDate fecha;
        QString mensaje;
    };
    // A date before the system's start gets kAntesDelInicio; a month after the month in process,
    // or an invalid date, gets kSinDatosAun.
    const Rechazo rechazos[] = {
        {QDate(2025, 12, 1), rptBalanceGralHor::kAntesDelInicio},
        {QDate(2026, 7, 1), rptBalanceGralHor::kSinDatosAun},
        {QDate(), rptBalanceGralHor::kSinDatosAun},
    };
    for (const Rechazo& x : rechazos) {
        try {
            r.SetupData(x.fecha, 3);
            ADD_FAILURE() << x.fecha.toString(Qt::ISODate).toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.description(), x.mensaje);
        }
    }
}

TEST_F(ReportesBalanceDb, TheTwoColumnBalanceSheetPairsRowsByPositionAndPrunesDeepLiabilities)
{
    // The start of the system moves to 1 January 2025, before the March 2026 runs below.
    con().ExecuteAction("UPDATE ParametroCont SET InicioSistema = ?", {QDate(2025, 1, 1)});
    struct Cuenta {
        const char* code;
        int nivel;
        int tipo;
        const char* debito;   // DebitoAcumulado
        const char* credito;
    };
    const Cuenta cuentas[] = {
        {"1", 1, 10, "900", "0"}, {"11", 2, 10, "500", "0"}, {"111", 3, 10, "300", "0"},
        {"12", 2, 10, "400", "0"}, {"13", 0, 10, "0", "0"},
        {"2", 1, 20, "0", "600"}, {"21", 2, 20, "0", "600"}, {"211", 3, 20, "0", "600"},
        {"2111", 4, 20, "0", "600"}, {"22", 2, 20, "0", "0"},
        {"3", 1, 30, "0", "300"}, {"31", 2, 30, "0", "300"}, {"3111", 4, 30, "0", "300"},
    };
    // Every row gets 10.00 of monthly debit and credit, which net to zero, so each printed figure
    // is the accumulated debit of an asset or credit of a liability or capital.
    for (const Cuenta& c : cuentas)
        con().ExecuteAction("INSERT INTO Catalogo (CtaContable, NombreCta, NivelCuenta, Operable, TipoCta, "
                            "DebitoAcumulado, CreditoAcumulado, DebitoMensual, CreditoMensual) "
                            "VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?)",
                            {QString::fromLatin1(c.code), "Cuenta " + QString::fromLatin1(c.code), c.nivel, c.tipo,
                             QVariant::fromValue(dinero(c.debito)), QVariant::fromValue(dinero(c.credito)),
                             QVariant::fromValue(dinero("10")), QVariant::fromValue(dinero("10"))});
    // Five assets at level 4 ("13" of level 0 among them) against seven
    // liabilities and capital ("2111" pruned at level 4, "3111" kept).
    rptBalanceGralHor r;
    r.SetupData(QDate(2026, 3, 1), 4);
    const PrintedDocument doc = r.layOut();
    // Rows pair by position: five assets beside seven liabilities and capital leave two empty
    // asset rows; indents follow the level, so "3111" of level 4 takes six spaces under "31" and
    // "13" of level 0 none.
    EXPECT_EQ(doc.texts("txtNombreCta"),
              (QStringList{"Cuenta 1", "   Cuenta 11", "      Cuenta 111", "   Cuenta 12", "Cuenta 13", "", ""}));
    EXPECT_EQ(doc.texts("txtDebitoMensual"), (QStringList{"900.00", "500.00", "300.00", "400.00", "0.00", "", ""}));
    EXPECT_EQ(doc.texts("Text1"), (QStringList{"Cuenta 2", "   Cuenta 21", "      Cuenta 211", "   Cuenta 22", "Cuenta 3",
                                               "   Cuenta 31", "      Cuenta 3111"}));
    EXPECT_EQ(doc.texts("Text2"), (QStringList{"600.00", "600.00", "600.00", "0.00", "300.00", "300.00", "300.00"}));
    // Assets total 900.00 from "1"; liabilities and capital 600.00 + 300.00 = 900.00.
    EXPECT_EQ(doc.texts("lblActivos"), QStringList{"900.00"});
    EXPECT_EQ(doc.texts("lblPasCap"), QStringList{"900.00"});

    // Level 2: four assets beside five liabilities and capital.
    r.SetupData(QDate(2026, 3, 1), 2);
    // At level 2 "111", "211" and "3111" drop, leaving four assets beside five liabilities and
    // capital, so one empty row pads.
    EXPECT_EQ(r.layOut().texts("txtNombreCta"), (QStringList{"Cuenta 1", "   Cuenta 11", "   Cuenta 12", "Cuenta 13", ""}));
    EXPECT_EQ(r.layOut().texts("Text1"), (QStringList{"Cuenta 2", "   Cuenta 21", "   Cuenta 22", "Cuenta 3", "   Cuenta 31"}));
}

TEST_F(ReportesBalanceDb, TheClosedMonthLedgerShowsOneAccountOfTheSnapshot)
{
    con().ExecuteAction("DELETE FROM ParametroCont");
    seedDemo(QDate(2026, 6, 20));
    rptMayor r;
    // The code is passed with a trailing space and still finds the account, which prints without
    // it.
    r.SetupData("11100201 ", QDate(2026, 5, 1));
    const PrintedDocument doc = r.layOut();
    EXPECT_EQ(doc.texts("lblNombreAlcaldia").first(), QStringLiteral("Alcaldía de"));
    EXPECT_EQ(doc.texts("Etiqueta1").first(), "Reporte de Libro Mayor");
    QStringList encabezados;
    for (const char* e : {"Etiqueta3", "Etiqueta4", "Etiqueta5", "Etiqueta6", "Etiqueta7", "Etiqueta8"})
        encabezados << doc.texts(QLatin1String(e)).first();
    EXPECT_EQ(encabezados,
              (QStringList{"CtaContable:", "NombreCta:", "Saldo Anterior", "Debito", "Credito", "Saldo Actual"}));
    EXPECT_EQ(doc.texts("txtCtaContable"), QStringList{"11100201"});
    ASSERT_EQ(doc.texts("txtNombreCta").size(), 1);
    EXPECT_EQ(doc.texts("txtNombreCta").first().replace('\n', ' '), "BANCO UNO CUENTA DE CHEQUES")
        << "whole, on as many lines as it takes";
    // 200,000.00 opening less May's 10,000.00 credit gives the current 190,000.00.
    EXPECT_EQ(doc.texts("txtSaldoInicial"), QStringList{"200,000.00"}) << "amounts as every printed figure";
    EXPECT_EQ(doc.texts("txtDebito"), QStringList{"0.00"});
    EXPECT_EQ(doc.texts("txtCredito"), QStringList{"10,000.00"}) << "May's payment to suppliers";
    EXPECT_EQ(doc.texts("txtSaldoActual"), QStringList{"190,000.00"});
    EXPECT_EQ(doc.texts("lblNombreModulo").first(), "Contabilidad General");

    r.SetupData("11100201", QDate(2026, 4, 1));
    EXPECT_TRUE(r.layOut().texts("txtCtaContable").isEmpty()) << "no snapshot of April";
}
