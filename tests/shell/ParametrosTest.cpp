/*
 * Tests the parameters window and the cash and bank accounts window against a demo database seeded
 * for 15 March 2026. Each test types into the windows' boxes, clicks their buttons and then reads
 * the ParametroCont row. The helpers read that row, take a snapshot of its edited columns in a
 * fixed order, list the window's boxes in that same order, and check that the window can still be
 * edited. When a save must be refused, the test compares snapshots taken before and after the
 * click to prove nothing was written. Other tests change or delete data between the window's read
 * and its save, playing another workstation.
 */
#include "DbFixture.h"
#include "OtraEstacion.h"
#include "catalog/CambioEnCurso.h"

#include "shell/FrmCajaBanco.h"
#include "shell/Utilities.h"
#include "shell/frmMDI.h"
#include "shell/frmParametros.h"

#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace {

// The columns the parameters window edits, as the row holds them.
const char* const kEditables[] = {"NumPartidaActual", "SeqPartidaActual", "TipoNumPartidas", "FechaCierreAnual",
                                  "MesActivoInicio", "MesActivoFin", "NombreEmpresa", "RtnEmpresa",
                                  "CtaResultadoPeriodo", "CtaResultadoNeto", "InicioSistema"};

// There is no WHERE clause, so the tests treat ParametroCont as one row and read its columns
// straight from the returned recordset.
Recordset fila(Connection& c)
{
    return c.Execute(QStringLiteral("SELECT * FROM ParametroCont"));
}

// Every column is turned into text in kEditables order, so two snapshots compare equal only if no
// edited column changed. Index 6 is NombreEmpresa, which one test uses to restore the name.
QStringList instantanea(Connection& c)
{
    Recordset rs = fila(c);
    QStringList out;
    for (const char* col : kEditables)
        out << rs.value(QString::fromLatin1(col)).toString();
    return out;
}

// The boxes are listed in the same order as the columns in kEditables.
QList<QLineEdit*> cajas(const frmParametros& w)
{
    return {w.txtNumPartidaActual, w.txtSeqPartidaActual, w.txtTipoNumPartidas, w.txtFechaCierreAnuak,
            w.txtMesActivoInicio, w.txtMesActivoFin, w.txtNombreEmpresa, w.txtRtnEmpresa,
            w.txtCtaResultadoPeriodo, w.txtCtaResultadoNeto, w.txtInicioSistema};
}

// Returns false at the first disabled box; after a refused save this shows the window is left open
// for correction.
bool editable(const frmParametros& w)
{
    for (QLineEdit* b : cajas(w))
        if (!b->isEnabled())
            return false;
    return w.cmdOk->isEnabled() && w.cmdSalir->isEnabled();
}

} // namespace

// Fixture for the parameters window, seeded with the demo data and holding the row's counters.
class ParametrosDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The values the first test expects follow from this seed date: active month 01/03 to
        // 31/03/2026 and year end 31/12/2026.
        seedDemo(QDate(2026, 3, 15));
        Recordset rs = fila(con());
        // The counters are kept so the tests compare against the values read, not hard-coded demo
        // numbers.
        seq = rs.integer(QStringLiteral("SeqPartidaActual"));
        num = rs.integer(QStringLiteral("NumPartidaActual"));
    }
    qint64 seq = 0;
    qint64 num = 0;
};

TEST_F(ParametrosDb, ShowsTheRowAndSavesWhatTheUserTyped)
{
    // The result accounts typed below are in the chart.
    con().ExecuteAction("insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
                        "values ('321002', '321', 'RESULTADOS DE AÑOS ANTERIORES', 0, 30)");
    frmParametros w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Parametros"));
    EXPECT_EQ(w.txtNumPartidaActual->text(), QString::number(num));
    EXPECT_EQ(w.txtSeqPartidaActual->text(), QString::number(seq));
    EXPECT_EQ(w.txtTipoNumPartidas->text(), QStringLiteral("M"));
    EXPECT_EQ(w.txtFechaCierreAnuak->text(), QStringLiteral("31/12/2026"));
    EXPECT_EQ(w.txtMesActivoInicio->text(), QStringLiteral("01/03/2026"));
    EXPECT_EQ(w.txtMesActivoFin->text(), QStringLiteral("31/03/2026"));
    EXPECT_EQ(w.txtNombreEmpresa->text(), QStringLiteral("MUNICIPALIDAD DE EJEMPLO"));
    EXPECT_EQ(w.txtRtnEmpresa->text(), QStringLiteral("00000000000001"));
    EXPECT_EQ(w.txtCtaResultadoPeriodo->text(), QStringLiteral("32100101"));
    EXPECT_EQ(w.txtCtaResultadoNeto->text(), QStringLiteral("32100102"));
    EXPECT_EQ(w.txtInicioSistema->text(), QStringLiteral("01/01/2026"));
    EXPECT_TRUE(editable(w));
    EXPECT_EQ(w.txtNumPartidaActual->maxLength(), 5);
    EXPECT_EQ(w.txtNombreEmpresa->maxLength(), 60);
    EXPECT_EQ(w.cmdOk->toolTip(), QStringLiteral("Ejecuta o graba los datos en pantalla"));

    // The counters are raised from the values the window showed, so no other workstation has moved
    // them and the save goes through.
    w.txtNumPartidaActual->setText(QString::number(num + 7));
    w.txtSeqPartidaActual->setText(QString::number(seq + 100));
    w.txtTipoNumPartidas->setText(QStringLiteral("A"));
    w.txtFechaCierreAnuak->setText(QStringLiteral("31/12/2027"));
    // Day and month with one digit are accepted; they are stored as 1 April 2026.
    w.txtMesActivoInicio->setText(QStringLiteral("1/4/2026"));
    w.txtMesActivoFin->setText(QStringLiteral("30/04/2026"));
    // The accent and the apostrophe must come back unchanged from the database.
    w.txtNombreEmpresa->setText(QStringLiteral("MUNICIPALIDAD DE SAN JOSÉ D'ARCO"));
    w.txtRtnEmpresa->setText(QStringLiteral("08019999"));
    w.txtCtaResultadoPeriodo->setText(QStringLiteral("321001"));
    w.txtCtaResultadoNeto->setText(QStringLiteral("321002"));
    w.txtInicioSistema->setText(QStringLiteral("01/01/2020"));
    w.cmdOk->click();

    // A successful save shows no message and hides the window.
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_FALSE(w.isVisible());
    Recordset rs = fila(con());
    EXPECT_EQ(rs.integer("NumPartidaActual"), num + 7);
    EXPECT_EQ(rs.integer("SeqPartidaActual"), seq + 100);
    EXPECT_EQ(rs.text("TipoNumPartidas"), QStringLiteral("A"));
    EXPECT_EQ(rs.date("FechaCierreAnual"), QDate(2027, 12, 31));
    EXPECT_EQ(rs.date("MesActivoInicio"), QDate(2026, 4, 1));
    EXPECT_EQ(rs.date("MesActivoFin"), QDate(2026, 4, 30));
    EXPECT_EQ(rs.text("NombreEmpresa"), QStringLiteral("MUNICIPALIDAD DE SAN JOSÉ D'ARCO"));
    EXPECT_EQ(rs.text("RtnEmpresa"), QStringLiteral("08019999"));
    EXPECT_EQ(rs.text("CtaResultadoPeriodo"), QStringLiteral("321001"));
    EXPECT_EQ(rs.text("CtaResultadoNeto"), QStringLiteral("321002"));
    EXPECT_EQ(rs.date("InicioSistema"), QDate(2020, 1, 1));
    // Columns the window does not edit keep their values.
    EXPECT_EQ(rs.text("CtaCaja"), QStringLiteral("001"));
    // CtaCaja and MesActivoInicioPres are not in kEditables, so a save must not touch them.
    EXPECT_EQ(rs.date("MesActivoInicioPres"), QDate(2026, 3, 1));
}

// Over values typed and not saved it asks first ("Sí" here).
TEST_F(ParametrosDb, CancelarClosesWithoutWriting)
{
    const QStringList antes = instantanea(con());
    frmParametros w;
    w.show();
    w.txtNombreEmpresa->setText(QStringLiteral("OTRO NOMBRE"));
    w.txtSeqPartidaActual->setText(QStringLiteral("1"));
    // The answer is queued before the click, so the unsaved-data question gets "Sí" and the window
    // closes.
    boxes.answer(MsgResult::Yes);
    w.cmdSalir->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(instantanea(con()), antes);
    // Exactly one message is shown, and it names the window by its title.
    EXPECT_EQ(boxes.texts(), QStringList{"Hay datos sin guardar en: Parametros.\n\nSi cierra la ventana se perderán. "
                                         "¿Desea cerrarla de todos modos?"});
}

TEST_F(ParametrosDb, BadValuesAreRefusedWithAMessageAndNothingIsWritten)
{
    struct Case {
        // A pointer to a member picks the box, so each case can apply it to the new window it
        // creates.
        QLineEdit* frmParametros::*box;
        const char* texto;
        const char* mensaje;
    };
    // The cases are letters, an empty box, a negative number, a value past the signed 64-bit limit
    // of 9223372036854775807, 31 February, a date without a year, an ISO date and month 13.
    const Case cases[] = {
        {&frmParametros::txtNumPartidaActual, "12a", "Num. Partida Actual: escriba un número entero"},
        {&frmParametros::txtNumPartidaActual, "", "Num. Partida Actual: escriba un número entero"},
        {&frmParametros::txtSeqPartidaActual, "abc", "Seq. Partida Actual: escriba un número entero"},
        {&frmParametros::txtSeqPartidaActual, "-5", "Seq. Partida Actual: escriba un número entero"},
        {&frmParametros::txtSeqPartidaActual, "9999999999999999999", "Seq. Partida Actual: escriba un número entero"},
        {&frmParametros::txtMesActivoFin, "31/02/2026", "Fin Mes Activo: escriba una fecha válida"},
        {&frmParametros::txtFechaCierreAnuak, "31/12", "Fecha Cierre Anual: escriba una fecha válida"},
        {&frmParametros::txtMesActivoInicio, "2026-04-01", "Inicio Mes Activo: escriba una fecha válida"},
        {&frmParametros::txtInicioSistema, "01/13/2026", "Fecha Inicio Sistema: escriba una fecha válida"},
    };
    const QStringList antes = instantanea(con());
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.mensaje) + " <- '" + k.texto + "'");
        // The messages are cleared for each case, so the size check counts only this case.
        boxes.clear();
        frmParametros w;
        w.show();
        // A valid change elsewhere must not be saved either.
        w.txtNombreEmpresa->setText(QStringLiteral("NO SE GRABA"));
        (w.*k.box)->setText(QString::fromUtf8(k.texto));
        w.cmdOk->click();
        // startsWith leaves room for text after the caption of the refused box.
        ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join("|").toStdString();
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(QString::fromUtf8(k.mensaje)))
            << boxes.shown()[0].text.toStdString();
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("VELKO"));
        EXPECT_EQ(instantanea(con()), antes);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(editable(w));
        // The bad text stays in the box so the user can correct it.
        EXPECT_EQ((w.*k.box)->text(), QString::fromUtf8(k.texto));

        // Once corrected, the same window saves.
        boxes.clear();
        (w.*k.box)->setText(k.box == &frmParametros::txtNumPartidaActual ? QString::number(num)
                            : k.box == &frmParametros::txtSeqPartidaActual ? QString::number(seq)
                                                                           : QStringLiteral("15/03/2026"));
        // The counters get back their read values and a date box gets 15/03/2026, so the second
        // click must save.
        w.cmdOk->click();
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
        EXPECT_FALSE(w.isVisible());
        // Because the name is saved, the whole form was written once the box was corrected.
        EXPECT_EQ(fila(con()).text("NombreEmpresa"), QStringLiteral("NO SE GRABA"));
        // Restores the name from the snapshot and the dates to the seeded ones; a corrected date
        // box had overwritten one of them with 15/03/2026. Each case then starts from the same
        // snapshot, which the next line asserts.
        con().ExecuteAction("UPDATE ParametroCont SET NombreEmpresa = ?, FechaCierreAnual = ?, MesActivoInicio = ?, "
                            "MesActivoFin = ?, InicioSistema = ?",
                            {antes[6], QDate(2026, 12, 31), QDate(2026, 3, 1), QDate(2026, 3, 31), QDate(2026, 1, 1)});
        ASSERT_EQ(instantanea(con()), antes);
    }
}

TEST_F(ParametrosDb, ACounterMovedByAnotherWorkstationIsNeverWrittenBack)
{
    struct Case {
        const char* columna;
        QLineEdit* frmParametros::*box;
        const char* caption;
    };
    const Case cases[] = {
        {"SeqPartidaActual", &frmParametros::txtSeqPartidaActual, "Seq. Partida Actual"},
        {"NumPartidaActual", &frmParametros::txtNumPartidaActual, "Num. Partida Actual"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.columna);
        boxes.clear();
        const QString col = QString::fromLatin1(k.columna);
        frmParametros w;
        w.show();
        // The counter as the window read it, before the other workstation adds 10.
        const qint64 leido = (w.*k.box)->text().toLongLong();
        // Another workstation saves entries meanwhile (the column is a name
        // of the table of cases above).
        con().ExecuteAction(QStringLiteral("UPDATE ParametroCont SET %1 = %1 + 10").arg(col));
        // This snapshot is taken after the other workstation's update, so the test expects the
        // advanced value to stay.
        const QStringList antes = instantanea(con());

        (w.*k.box)->setText(QString::number(leido + 1));
        w.txtNombreEmpresa->setText(QStringLiteral("NO SE GRABA"));
        // The window offers leido + 1, but the row now holds leido + 10, so the save is refused as
        // a whole, including the name.
        w.cmdOk->click();

        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(
            QStringLiteral("Otra estación de trabajo cambió \"%1\"").arg(QString::fromLatin1(k.caption))))
            << boxes.shown()[0].text.toStdString();
        // The message gives the current stored value; for example, read 40, stored 50, typed 41,
        // and the message mentions 50.
        EXPECT_TRUE(boxes.shown()[0].text.contains(QString::number(leido + 10)));
        EXPECT_EQ(fila(con()).integer(col), leido + 10);
        EXPECT_EQ(instantanea(con()), antes);
        EXPECT_TRUE(w.isVisible());
        // The conflicting window stays open and editable, so the user can take in the new value.
        EXPECT_TRUE(editable(w));
    }
}

TEST_F(ParametrosDb, SavingOtherFieldsLeavesAnAdvancedCounterAlone)
{
    // The main window is created before the save so its status panel can be checked after it.
    frmMDI mdi;
    frmParametros w;
    w.show();
    // Entries saved elsewhere after the window read the row.
    con().ExecuteAction("UPDATE ParametroCont SET SeqPartidaActual = SeqPartidaActual + 3, "
                        "NumPartidaActual = NumPartidaActual + 2");
    w.txtNombreEmpresa->setText(QStringLiteral("MUNICIPALIDAD RENOMBRADA"));
    w.txtMesActivoInicio->setText(QStringLiteral("01/04/2026"));
    w.txtMesActivoFin->setText(QStringLiteral("30/04/2026"));
    // The counters in the window are left as read while the row moved on by 3 and 2. The save
    // succeeds and leaves the row at seq + 3 and num + 2, so unchanged counters are not written
    // back.
    w.cmdOk->click();

    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_FALSE(w.isVisible());
    Recordset rs = fila(con());
    EXPECT_EQ(rs.integer("SeqPartidaActual"), seq + 3);
    EXPECT_EQ(rs.integer("NumPartidaActual"), num + 2);
    EXPECT_EQ(rs.text("NombreEmpresa"), QStringLiteral("MUNICIPALIDAD RENOMBRADA"));
    EXPECT_EQ(rs.date("MesActivoInicio"), QDate(2026, 4, 1));
    // The main window shows the new month at once.
    EXPECT_EQ(mdi.panelText(1), QStringLiteral("Mes en Proceso: Abril del 2026"));
}

class CajaBancoDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 3, 15));
    }
};

// Two codes of exactly three characters are saved, apostrophe and space included. A shorter or
// empty code is refused without a message, and the window stays open.
TEST_F(CajaBancoDb, GuardarTakesOnlyTwoCodesOfThreeCharacters)
{
    struct Case {
        const char* caja;
        const char* banco;
        bool graba;
    };
    const Case cases[] = {
        {"101", "202", true},  {"1'3", "A B", true}, {"10", "202", false},
        {"101", "20", false},  {"101", "", false},   {"", "", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.caja) + " / " + k.banco);
        // The row is reset to 001 and 002 in each case, so a refused save can be checked against
        // them.
        con().ExecuteAction("UPDATE ParametroCont SET CtaCaja = ?, CtaBanco = ?", {QStringLiteral("001"), QStringLiteral("002")});
        boxes.clear();
        FrmCajaBanco w;
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral(".::: Cuentas de Caja y Banco :::."));
        EXPECT_EQ(w.TxtCaja->text(), QStringLiteral("001"));
        EXPECT_EQ(w.TxtBanco->text(), QStringLiteral("002"));
        // A maximum length of 3 stops longer codes from being typed, so the cases test only
        // shorter ones.
        EXPECT_EQ(w.TxtCaja->maxLength(), 3);
        EXPECT_EQ(w.TxtBanco->maxLength(), 3);
        w.TxtCaja->setText(QString::fromUtf8(k.caja));
        w.TxtBanco->setText(QString::fromUtf8(k.banco));
        w.CmdGuardar->click();

        EXPECT_TRUE(boxes.shown().isEmpty());
        // The window hides only when the save succeeded.
        EXPECT_EQ(w.isVisible(), !k.graba);
        Recordset rs = fila(con());
        EXPECT_EQ(rs.text("CtaCaja"), k.graba ? QString::fromUtf8(k.caja) : QStringLiteral("001"));
        EXPECT_EQ(rs.text("CtaBanco"), k.graba ? QString::fromUtf8(k.banco) : QStringLiteral("002"));
    }
}

TEST_F(CajaBancoDb, CerrarClosesWithoutWriting)
{
    FrmCajaBanco w;
    w.show();
    w.TxtCaja->setText(QStringLiteral("999"));
    w.TxtBanco->setText(QStringLiteral("888"));
    boxes.answer(MsgResult::Yes);   // "Hay datos sin guardar en: …"
    w.CmdSalir->click();
    EXPECT_FALSE(w.isVisible());
    // The only message is the unsaved-data question.
    EXPECT_EQ(boxes.shown().size(), 1);
    Recordset rs = fila(con());
    EXPECT_EQ(rs.text("CtaCaja"), QStringLiteral("001"));
    EXPECT_EQ(rs.text("CtaBanco"), QStringLiteral("002"));
}

// Empty and blank date boxes are stored as NULL, and 5000000000 is past 2147483647, the 32-bit
// limit, yet is stored exactly.
TEST_F(ParametrosDb, TheYearEndAndTheSystemStartMayBeLeftEmpty)
{
    frmParametros w;
    w.show();
    w.txtFechaCierreAnuak->clear();
    w.txtInicioSistema->setText(QStringLiteral("  "));
    w.txtSeqPartidaActual->setText(QStringLiteral("5000000000"));   // keys beyond 32 bits
    w.cmdOk->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_FALSE(w.isVisible());
    const Recordset r = fila(con());
    EXPECT_TRUE(r.isNull("FechaCierreAnual"));
    EXPECT_TRUE(r.isNull("InicioSistema"));
    EXPECT_EQ(r.integer("SeqPartidaActual"), 5000000000LL);
    // The active month, which was not cleared, still holds a date.
    EXPECT_FALSE(r.isNull("MesActivoInicio"));
}

// A result account typed into the window and deleted by another workstation
// before "Aceptar", or being deleted as it is pressed: the parameters never
// name an account the chart no longer has.
class ParametrosOtraEstacionDb : public ConOtraEstacion<> {};

TEST_F(ParametrosOtraEstacionDb, AResultAccountDeletedMeanwhileIsNotNamedAndNothingIsWritten)
{
    const QString url = accountingUrl();
    struct Caso {
        const char* nombre;
        QLineEdit* frmParametros::*caja;
        const char* caption;
    };
    const Caso casos[] = {
        {"period result", &frmParametros::txtCtaResultadoPeriodo, "Cuenta Utilidad del Periodo"},
        {"prior years' result", &frmParametros::txtCtaResultadoNeto, "Cuenta Utilidad Años Anteriores"},
    };
    for (const Caso& k : casos) {
        // Each account is tried twice: deleted through the second connection before Aceptar, and
        // being deleted while Aceptar is pressed.
        for (const bool enCurso : {false, true}) {
            SCOPED_TRACE(std::string(k.nombre) + (enCurso ? ", being deleted as Aceptar is pressed" : ", deleted before"));
            // The account is inserted again in each round, because each round deletes it.
            con().ExecuteAction("insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
                                "values ('32100177', '321001', 'RESULTADO NUEVO', 1, 30)");
            // The snapshot is taken after the insert, so only the window's save could change it.
            const QStringList antes = instantanea(con());
            frmParametros w;
            w.show();
            (w.*k.caja)->setText(QStringLiteral("32100177"));
            w.txtNombreEmpresa->setText(QStringLiteral("NO SE GRABA"));
            const QString borra = QStringLiteral("delete from Catalogo where CtaContable = '32100177'");
            // The optional is engaged only in the in-progress case. Its work runs on its own
            // connection from url and locks the row with a read for update before the delete.
            std::optional<CambioEnCurso> cambio;
            if (enCurso)
                cambio.emplace(url, [&](Connection& c) {
                    // As a delete does: the row read for update, then deleted.
                    LeeParaCambiar(c, QStringLiteral("select CtaContable from Catalogo where CtaContable = '32100177'"));
                    c.ExecuteAction(borra);
                });
            else
                otra.ExecuteAction(borra);
            boxes.clear();
            w.cmdOk->click();
            if (cambio) {
                // The concurrent delete must finish without error, so the refusal follows from the
                // missing account and not from a failed delete.
                EXPECT_TRUE(cambio->termina());
                EXPECT_EQ(cambio->error(), QString());
            }
            // Exactly one message: the caption of the box, the missing account, and the statement
            // that nothing was saved.
            EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("%1: la cuenta 32100177 no existe en el catálogo "
                                                                "contable. No se grabó ningún cambio.")
                                                     .arg(QString::fromUtf8(k.caption))});
            // The name typed with the account is not written either.
            EXPECT_EQ(instantanea(con()), antes);
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(editable(w));
        }
    }
}
