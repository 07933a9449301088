/*
 * Each test gets a report window that `pide` builds once and then reuses, with every preview it
 * opens kept in `previews` rather than shown. `SetUp` installs the preview host and a company name
 * before any window exists, and `TearDown` undoes that global state. The helpers `parametros`,
 * `cuenta` and `partida` write rows straight into the tables, so a test must call them before
 * `pide` for the window to see the data. After `imprime`, a test reads what was printed through
 * `documento`.
 */
#pragma once
// The report window on a fresh database: previews are collected instead of
// shown, message boxes are scripted, and a small hand-made ledger can be
// written account by account and entry by entry.
#include "DbFixture.h"

#include "catalog/RetornoSeleccion.h"
#include "platform/print/ReportPreview.h"
#include "reports/frmReportes.h"
#include "shell/Inicio.h"
#include "statements/ControlesEstado.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

// One journal line: an account code with its debit and credit as text, both given and passed
// through `importe` when the line is written.
struct Linea {
    const char* cuenta;
    const char* debito;
    const char* credito;
};

// The parse result is dereferenced as it is, so every amount given must be text `Money::parse`
// accepts, such as "1234567.89" or "0".
inline Money importe(const char* texto) { return *Money::parse(QString::fromLatin1(texto)); }

class ReportesFixture : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Previews land in `previews` instead of on screen, and `TearDown` deletes them.
        ReportPreview::setHost([this](QWidget* p) { previews << p; });
        DatosEmpresa.sNombreEmpresa = QStringLiteral("MUNICIPALIDAD DE PRUEBA");
        DatosEmpresa.sNombreModulo = QStringLiteral("Contabilidad General");
    }
    void TearDown() override
    {
        // Every global the window or a test touched is reset, so the next test does not inherit an
        // observer, a preview host, a pasted account code or open windows.
        Estados::PasosLargos::setObservador(nullptr);
        delete w;
        qDeleteAll(previews);
        ReportPreview::setHost(nullptr);
        QApplication::closeAllWindows();
        RetornoSeleccion = {};
        DbTest::TearDown();
    }

    // The parameter row: the first day with data and the month in process.
    void parametros(const QDate& inicioSistema, const QDate& mesActivo)
    {
        // The active month runs from `mesActivo` to the day before the next month: for 2026-03-01
        // that is 2026-03-01 to 2026-03-31.
        con().ExecuteAction("INSERT INTO ParametroCont (MesActivoInicio, MesActivoFin, InicioSistema, NombreEmpresa) "
                            "VALUES (?, ?, ?, ?)",
                            {mesActivo, mesActivo.addMonths(1).addDays(-1), inicioSistema, DatosEmpresa.sNombreEmpresa});
    }
    void cuenta(const QString& codigo, const QString& nombre, int nivel, int tipo)
    {
        // Each account is written with an empty `CtaMayor` and `Operable` 0.
        con().ExecuteAction("INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, Operable, TipoCta) "
                            "VALUES (?, '', ?, ?, 0, ?)",
                            {codigo, nombre, nivel, tipo});
    }
    void partida(int clave, const QDate& fecha, const QString& tipo, const std::vector<Linea>& lineas,
                 int posteada = 0, const QString& descripcion = QString())
    {
        // The document number is the key as text, and the description defaults to "Partida <key>",
        // so entry 530 reads "Partida 530". `NumPartida` is left unset, so a test that wants
        // numbered entries sets it afterwards.
        con().ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                            "DescripcionPartida, Posteada) VALUES (?, ?, ?, ?, ?, ?)",
                            {clave, tipo, QString::number(clave), fecha,
                             descripcion.isEmpty() ? QStringLiteral("Partida %1").arg(clave) : descripcion, posteada});
        for (const Linea& l : lineas)
            con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)",
                                {clave, QString::fromLatin1(l.cuenta), QVariant::fromValue(importe(l.debito)),
                                 QVariant::fromValue(importe(l.credito))});
    }

    // The window asked for a kind, as the main window does.
    frmReportes* pide(int kind, int excel = 0)
    {
        // The spreadsheet switch is set on every call, before the window runs.
        ParametrosReporte.iSalidaExcel = qint16(excel);
        // Only the first call builds, shows and activates the window. Later calls just switch the
        // kind, so text typed for an earlier report stays in the boxes.
        if (!w) {
            w = new frmReportes;
            w->setIFlag(kind);
            w->show();
            w->Form_Activate();
        } else {
            w->setIFlag(kind);
        }
        return w;
    }
    void fechas(const QString& desde, const QString& hasta)
    {
        w->txtFechaDesde->setText(desde);
        w->txtFechaHasta->setText(hasta);
    }
    void mes(const QString& m, const QString& a, const QString& nivel = QStringLiteral("3"))
    {
        w->txtMes->setText(m);
        w->txtAno->setText(a);
        w->txtCuenta->setText(nivel);
    }
    void imprime() { w->btnAceptar->click(); }

    const PrintedDocument& documento(int i = -1) const
    {
        // A negative index means the last preview: after three reports, `documento()` reads index
        // 2.
        return qobject_cast<ReportPreview*>(previews.at(i < 0 ? previews.size() - 1 : i))->document();
    }

    frmReportes* w = nullptr;
    QList<QWidget*> previews;
};
