// The lines of an entry stay in the order they were typed: on screen when
// the entry is opened again, on the printed entries and the journal book,
// and in the workbooks of both; also the lines an older program stored.
#include "PartidaFixture.h"

#include "platform/forms/Tecleo.h"
#include "platform/print/ReportPreview.h"
#include "platform/sheet/HandOver.h"
#include "platform/sheet/XlsxReader.h"
#include "reports/frmReportes.h"
#include "shell/Schema.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// Five lines typed out of the chart's order, balanced.
struct Tecleada {
    const char* cuenta;
    const char* debito;
    const char* credito;
};
const Tecleada kTecleadas[] = {
    {"51200101", "100", nullptr}, {"11100201", nullptr, "60"}, {"51100101", "20", nullptr},
    {"41100101", nullptr, "20"},  {"11100101", nullptr, "40"},
};
const QStringList kEnOrden = {"51200101", "11100201", "51100101", "41100101", "11100101"};
} // namespace

class LineasEnOrdenDb : public PartidaFixture {
protected:
    void SetUp() override
    {
        PartidaFixture::SetUp();
        ReportPreview::setHost([this](QWidget* p) { previews << p; });
    }
    void TearDown() override
    {
        ParametrosReporte.iSalidaExcel = 0;
        delete reportes;
        qDeleteAll(previews);
        ReportPreview::setHost(nullptr);
        PartidaFixture::TearDown();
    }

    static void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

    // "Nuevo", the header, the lines typed into the grid key by key, and
    // "Acepta" reached with Tab from the empty line after them.
    qint64 tecleaYGraba(const QString& numero)
    {
        w->cmdNuevo->click();
        w->txtFecha->setText("16/03/2026");
        tipo("PD");
        w->txtNumDoc->setText(numero);
        w->txtDescrip->setPlainText("Lineas en el orden tecleado");
        w->Flex->setFocus(Qt::TabFocusReason);
        for (const Tecleada& l : kTecleadas) {
            tecleaAlPaso(QString::fromLatin1(l.cuenta), 0);
            tab();
            if (l.debito) {
                tecleaAlPaso(QString::fromLatin1(l.debito), 0);
            } else {
                tab();
                tecleaAlPaso(QString::fromLatin1(l.credito), 0);
            }
            tab();
        }
        EXPECT_EQ(w->Flex->currentRow(), 5) << "every line passed its checks";
        tab();
        EXPECT_EQ(QApplication::focusWidget(), w->cmdOk);
        QTest::keyClick(w->cmdOk, Qt::Key_Space);
        EXPECT_EQ(w->modo(), frmPartida::Consulta) << boxes.texts().join("|").toStdString();
        return con().scalar("select PartSequencial from Partida where NumDocumento = ?", {numero}).toLongLong();
    }

    // The accounts of the grid, from its first line.
    QStringList enPantalla() const
    {
        QStringList out;
        for (int r = 0; r < w->Flex->rowCount(); ++r)
            out << celda(r, 0);
        return out;
    }

    // A report of the report window over the entry's day: printed, the
    // texts of its account field; as a workbook, the cells of the account
    // column from the first line on.
    QStringList impreso(int tipo, const char* campo)
    {
        ParametrosReporte.iSalidaExcel = 0;
        pideReporte(tipo);
        qDeleteAll(previews);
        previews.clear();
        reportes->btnAceptar->click();
        if (previews.size() != 1) {
            ADD_FAILURE() << "kind " << tipo << " printed nothing: " << boxes.texts().join("|").toStdString();
            return {};
        }
        return qobject_cast<ReportPreview*>(previews[0])->document().texts(QString::fromLatin1(campo));
    }
    QStringList enLibro(int tipo, const char* columna, int primeraFila)
    {
        QTemporaryDir carpeta;
        sheet::ScopedHandOverRecorder entregas(carpeta.path());
        ParametrosReporte.iSalidaExcel = 1;
        pideReporte(tipo);
        reportes->btnAceptar->click();
        ParametrosReporte.iSalidaExcel = 0;
        if (entregas.recorder.opened.size() != 1) {
            ADD_FAILURE() << "kind " << tipo << " wrote no workbook: " << boxes.texts().join("|").toStdString();
            return {};
        }
        const XlsxFile f(entregas.recorder.opened[0].path);
        EXPECT_TRUE(f.error.isEmpty()) << f.error.toStdString();
        QStringList out;
        for (int r = primeraFila; r < primeraFila + int(std::size(kTecleadas)); ++r)
            out << f.cells.value(QString::fromLatin1(columna) + QString::number(r)).value;
        return out;
    }
    void pideReporte(int tipo)
    {
        if (!reportes) {
            reportes = new frmReportes;
            reportes->show();
        }
        reportes->setIFlag(tipo);
        reportes->Form_Activate();
        reportes->txtFechaDesde->setText("16/03/2026");
        reportes->txtFechaHasta->setText("16/03/2026");
        reportes->ChkTodos->setChecked(true);
    }

    frmReportes* reportes = nullptr;
    QList<QWidget*> previews;
};

TEST_F(LineasEnOrdenDb, AnEntryReopensPrintsAndExportsItsLinesInTheOrderTyped)
{
    const qint64 llave = tecleaYGraba("PD-900");
    ASSERT_GT(llave, 0);

    // Opened again in a window of its own.
    abre();
    w->CargaDatos2(llave);
    EXPECT_EQ(enPantalla(), kEnOrden);
    EXPECT_EQ(celda(1, 3), "60.00") << "each amount on its own line";

    EXPECT_EQ(impreso(1, "txtCtaContable"), kEnOrden) << "the printed entries";
    EXPECT_EQ(impreso(40, "TxtCuenta"), kEnOrden) << "the journal book";
    EXPECT_EQ(enLibro(1, "C", 14), kEnOrden) << "the entries' workbook";
    EXPECT_EQ(enLibro(40, "E", 12), kEnOrden) << "the journal book's workbook";

    // Modified, the lines stand as the grid shows them after the change:
    // the second line taken out and typed again at the end.
    w->cmdModificar->click();
    ASSERT_EQ(w->modo(), frmPartida::Modifica) << boxes.texts().join("|").toStdString();
    w->Flex->setCurrentCell(1, 0);
    w->FlexGotFocus();
    QTest::keyClick(w->txtFlex, Qt::Key_B, Qt::ControlModifier);
    ASSERT_EQ(w->Flex->rowCount(), 4);
    w->Flex->setCurrentCell(3, 3);
    w->FlexGotFocus();
    tab();
    tecleaAlPaso("11100201", 0);
    tab();
    tab();
    tecleaAlPaso("60", 0);
    tab();
    ASSERT_EQ(w->Flex->rowCount(), 6) << "the line passed and the walk went on to a new one";
    w->cmdOk->click();
    ASSERT_EQ(w->modo(), frmPartida::Consulta) << boxes.texts().join("|").toStdString();
    const QStringList cambiadas = {"51200101", "51100101", "41100101", "11100101", "11100201"};
    abre();
    w->CargaDatos2(llave);
    EXPECT_EQ(enPantalla(), cambiadas);
    EXPECT_EQ(impreso(1, "txtCtaContable"), cambiadas);
}

// A database an older program left, whose lines carry nothing of their own
// to keep them in order, keeps each entry's lines in the order they are
// stored in once the program upgrades it, also when the upgrade runs again.
TEST_F(LineasEnOrdenDb, AnOlderDatabaseKeepsTheOrderItsLinesWereStoredIn)
{
    con().ExecuteAction("drop table Transaccion");
    con().ExecuteAction(isPostgres()
                            ? "create table Transaccion (PartSequencial bigint not null, "
                              "CtaContable varchar(20) collate \"C\" not null, Debito numeric(19,4) not null default 0, "
                              "Credito numeric(19,4) not null default 0)"
                            : "create table Transaccion (PartSequencial integer not null, CtaContable text not null, "
                              "Debito real not null default 0, Credito real not null default 0)");
    con().ExecuteAction("create index ix_transaccion_part on Transaccion (PartSequencial)");
    con().ExecuteAction("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                        "DescripcionPartida) values (900, 'PD', 'PD-901', ?, 'Guardada antes')",
                        {QDate(2026, 3, 16)});
    for (const Tecleada& l : kTecleadas)
        con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (900, ?, ?, ?)",
                            {QString::fromLatin1(l.cuenta), QVariant::fromValue(m(l.debito ? l.debito : "0")),
                             QVariant::fromValue(m(l.credito ? l.credito : "0"))});
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        con().ExecuteAction("update VelkoEsquema set Version = 3");
        Schema::ensureAccounting(con());
        EXPECT_EQ(Schema::installedVersion(con()), Schema::currentVersion());
        abre();
        w->CargaDatos2(900);
        EXPECT_EQ(enPantalla(), kEnOrden);
        EXPECT_EQ(impreso(1, "txtCtaContable"), kEnOrden);
    }
    // An entry typed after the upgrade follows, in the order typed.
    const qint64 nueva = tecleaYGraba("PD-902");
    abre();
    w->CargaDatos2(nueva);
    EXPECT_EQ(enPantalla(), kEnOrden);
    EXPECT_EQ(impreso(1, "txtCtaContable"), kEnOrden + kEnOrden);
}
