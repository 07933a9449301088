#pragma once
// A small ledger for the inquiries and statements: a chart where "11"
// collects "110" by its code (110's parent in the tree is "1"), an account
// of level 0, income accounts, entries of the year before and of this year
// (an opening entry on 1 January), lines on the month's first day, after
// its last day and with negative amounts. The month in process is March
// 2026.
#include "DbFixture.h"

#include "catalog/RetornoSeleccion.h"
#include "platform/forms/MessageBox.h"
#include "platform/sheet/HandOver.h"
#include "shell/Inicio.h"
#include "statements/ControlesEstado.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTableWidget>
#include <vector>

struct LineaLibro {
    const char* cuenta;
    const char* debito;
    const char* credito;
};

inline void PrintTo(const Money& m, std::ostream* os) { *os << m.toDecimalString().toStdString(); }

inline Money dinero(const char* texto) { return *Money::parse(QString::fromLatin1(texto)); }

// Every row of a grid, its cells joined by " | " (an empty cell as "").
inline QStringList filasGrid(const QTableWidget* grid)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList celdas;
        for (int c = 0; c < grid->columnCount(); ++c)
            celdas << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        out << celdas.join(" | ");
    }
    return out;
}

// One column of a grid, top to bottom.
inline QStringList columnaGrid(const QTableWidget* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return out;
}

class EstadosFixture : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        DatosEmpresa.sNombreEmpresa = QStringLiteral("MUNICIPALIDAD DE PRUEBA");
        DatosEmpresa.sNombreModulo = QStringLiteral("Contabilidad General");
        con().ExecuteAction("INSERT INTO ParametroCont (MesActivoInicio, MesActivoFin, NombreEmpresa) VALUES (?, ?, ?)",
                            {QDate(2026, 3, 1), QDate(2026, 3, 31), DatosEmpresa.sNombreEmpresa});
    }

    void TearDown() override
    {
        Estados::PasosLargos::setObservador(nullptr);
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RetornoSeleccion = {};
        DbTest::TearDown();
    }

    void mesEnProceso(const QDate& inicio)
    {
        con().ExecuteAction("UPDATE ParametroCont SET MesActivoInicio = ?, MesActivoFin = ?",
                            {inicio, inicio.addMonths(1).addDays(-1)});
    }

    void cuenta(const QString& codigo, const QString& mayor, const QString& nombre, int nivel, int tipo)
    {
        con().ExecuteAction("INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, Operable, TipoCta) "
                            "VALUES (?, ?, ?, ?, 0, ?)",
                            {codigo, mayor, nombre, nivel, tipo});
    }

    void partida(int clave, const QDate& fecha, const QString& tipo, const QString& numero,
                 const std::vector<LineaLibro>& lineas, const QString& descripcion = QString())
    {
        con().ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                            "DescripcionPartida) VALUES (?, ?, ?, ?, ?)",
                            {clave, tipo, numero, fecha,
                             descripcion.isEmpty() ? QStringLiteral("Partida %1").arg(clave) : descripcion});
        for (const LineaLibro& l : lineas)
            con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)",
                                {clave, QString::fromLatin1(l.cuenta), QVariant::fromValue(dinero(l.debito)),
                                 QVariant::fromValue(dinero(l.credito))});
    }

    // The hand-made ledger described above.
    void libroDePrueba()
    {
        cuenta("1", "", "Activo", 1, 10);
        cuenta("11", "1", "Disponible", 2, 10);
        cuenta("110", "1", "Caja general", 3, 10);   // under "1" in the tree, collected by "11" all the same
        cuenta("111", "11", "Bancos", 3, 10);
        cuenta("2", "", "Cuenta nueva", 0, 20);       // created since the last recalculation of levels
        cuenta("4", "", "Ingresos", 1, 40);
        cuenta("41", "4", "Ingresos tributarios", 2, 40);
        partida(1, QDate(2025, 6, 10), "PD", "A-1", {{"110", "100", "0"}, {"41", "0", "100"}});
        partida(2, QDate(2026, 1, 1), "PI", "0110", {{"111", "1000", "0"}, {"2", "0", "1000"}}, "Partida inicial");
        partida(3, QDate(2026, 1, 20), "PD", "A-3", {{"110", "10", "0"}, {"41", "0", "10"}});
        partida(4, QDate(2026, 2, 15), "PD", "A-4", {{"110", "50", "0"}, {"41", "0", "50"}});
        partida(5, QDate(2026, 3, 1), "PD", "A-5", {{"110", "20", "0"}, {"41", "0", "20"}});
        partida(6, QDate(2026, 3, 10), "PD", "A-6", {{"111", "-5", "0"}, {"110", "5", "0"}});
        partida(7, QDate(2026, 3, 20), "R", "A-7", {{"2", "30", "0"}, {"41", "0", "30"}});
        partida(8, QDate(2026, 4, 1), "PD", "A-8", {{"110", "999", "0"}, {"41", "0", "999"}});
    }

    QStringList mensajes() const { return boxes.texts(); }

    // From now on (until the test ends) the progress of a long run records
    // each step's text in `pasos`, when given, and is cancelled at step
    // `paso`.
    static void cancelaEnPaso(int paso, QStringList* pasos = nullptr)
    {
        Estados::PasosLargos::setObservador([paso, pasos](QProgressDialog& d, int n, const QString& texto) {
            if (pasos)
                *pasos << texto;
            if (n == paso)
                d.cancel();
        });
    }
};

// A fixture whose tests open a statement window afresh with abre() and
// reach it through `w`; the window goes with the test.
template <class Ventana, class Base = EstadosFixture>
class VentanaFixture : public Base {
protected:
    void TearDown() override
    {
        delete w;
        w = nullptr;
        Base::TearDown();
    }
    Ventana* abre()
    {
        delete w;
        w = new Ventana;
        w->show();
        return w;
    }
    Ventana* w = nullptr;
};
