#pragma once
// A small ledger for the closing and posting tests: a parameter row, a chart
// of four-level accounts and helpers to write entries and read totals.
#include "DbFixture.h"

#include "platform/db/Recordset.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/Inicio.h"
#include "shell/Ventanas.h"
#include "shell/frmMDI.h"

#include <QApplication>
#include <QPointer>

struct LineaCierre {
    const char* cuenta;
    const char* debito;
    const char* credito;
};

class CierreFixture : public DbTest {
protected:
    void TearDown() override
    {
        cierraVentanas();
        WindowRegistry::instance().clearRequested();
        DbTest::TearDown();
    }

    static QVariant m(const char* texto) { return QVariant::fromValue(*Money::parse(QLatin1String(texto))); }
    static Money dinero(const char* texto) { return *Money::parse(QLatin1String(texto)); }

    // The parameter row: month in process [inicio, end of its month].
    void parametros(const QDate& inicio, const QDate& fechaCierreAnual, const QVariant& numPartidaActual = 0,
                    const QString& periodo = QStringLiteral("3101"), const QString& neto = QStringLiteral("3102"))
    {
        con().ExecuteAction("insert into ParametroCont (MesActivoInicio, MesActivoFin, FechaCierreAnual, "
                            "NumPartidaActual, SeqPartidaActual, CtaResultadoPeriodo, CtaResultadoNeto, NombreEmpresa) "
                            "values (?, ?, ?, ?, 0, ?, ?, 'MUNICIPALIDAD DE PRUEBA')",
                            {inicio, inicio.addMonths(1).addDays(-1), fechaCierreAnual, numPartidaActual, periodo, neto});
    }

    // Level 1 root codes of one digit, then 2, then 4 characters; the type
    // comes from the root.
    void cuenta(const QString& codigo, const QString& mayor, int tipo, const char* debAcum = "0",
                const char* credAcum = "0", const char* debMes = "0", const char* credMes = "0")
    {
        const int nivel = codigo.size() == 1 ? 1 : codigo.size() == 2 ? 2 : 3;
        con().ExecuteAction("insert into Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable, "
                            "DebitoAcumulado, CreditoAcumulado, DebitoMensual, CreditoMensual) "
                            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                            {codigo, mayor, QStringLiteral("Cuenta ") + codigo, nivel, tipo, nivel == 3 ? 1 : 0,
                             m(debAcum), m(credAcum), m(debMes), m(credMes)});
    }

    // 1 assets, 3 capital with the period result 3101 and retained earnings
    // 3102, 4 income, 5 expenses.
    void catalogo()
    {
        cuenta("1", "", 10);
        cuenta("11", "1", 10);
        cuenta("1101", "11", 10);
        cuenta("1102", "11", 10);
        cuenta("3", "", 30);
        cuenta("31", "3", 30);
        cuenta("3101", "31", 30);
        cuenta("3102", "31", 30);
        cuenta("4", "", 40);
        cuenta("41", "4", 40);
        cuenta("4101", "41", 40);
        cuenta("5", "", 50);
        cuenta("51", "5", 50);
        cuenta("5101", "51", 50);
    }

    void partida(int llave, const QDate& fecha, std::initializer_list<LineaCierre> lineas,
                 const QString& tipo = QStringLiteral("PD"), const QVariant& numero = QVariant(), int posteada = 0)
    {
        con().ExecuteAction("insert into Partida (PartSequencial, NumPartida, TipoDocumento, NumDocumento, FechaPartida, "
                            "DescripcionPartida, Posteada, PosteadaDesde) values (?, ?, ?, ?, ?, ?, ?, 'CG')",
                            {llave, numero, tipo, QStringLiteral("D-%1").arg(llave), fecha,
                             QStringLiteral("Partida %1").arg(llave), posteada});
        for (const LineaCierre& l : lineas)
            con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (?, ?, ?, ?)",
                                {llave, QString::fromLatin1(l.cuenta), m(l.debito), m(l.credito)});
    }

    QVariant valor(const QString& sql, const QVariantList& params = {}) { return con().scalar(sql, params); }
    int entero(const QString& sql, const QVariantList& params = {}) { return valor(sql, params).toInt(); }
    // The column names below are the tests' own fixed texts; values are bound.
    QDate fecha(const char* columna)
    {
        Recordset rs = con().Execute(QStringLiteral("select %1 from ParametroCont").arg(QLatin1String(columna)));
        return rs.date(QLatin1String(columna));
    }
    QVariant numPartida(int llave) { return valor("select NumPartida from Partida where PartSequencial = ?", {llave}); }
    int posteada(int llave) { return entero("select Posteada from Partida where PartSequencial = ?", {llave}); }
    Money total(const QString& cuenta, const char* columna)
    {
        Recordset rs = con().Execute(QStringLiteral("select %1 from Catalogo where CtaContable = ?").arg(QLatin1String(columna)),
                                     {cuenta});
        return rs.money(QLatin1String(columna));
    }
    // Every total of the chart as text, to compare two states of it.
    QStringList totales()
    {
        QStringList out;
        Recordset rs = con().Execute("select CtaContable, DebitoMensual, CreditoMensual, DebitoAcumulado, CreditoAcumulado "
                                     "from Catalogo order by CtaContable");
        for (; !rs.isEOF(); rs.MoveNext())
            out << rs.text("CtaContable") + ':' + rs.money("DebitoMensual").toDecimalString() + '/'
                    + rs.money("CreditoMensual").toDecimalString() + '/' + rs.money("DebitoAcumulado").toDecimalString()
                    + '/' + rs.money("CreditoAcumulado").toDecimalString();
        return out;
    }
    QStringList estadoPartidas()
    {
        QStringList out;
        Recordset rs = con().Execute("select PartSequencial, NumPartida, Posteada from Partida order by PartSequencial");
        for (; !rs.isEOF(); rs.MoveNext())
            out << rs.text("PartSequencial") + ':' + rs.text("NumPartida") + ':' + rs.text("Posteada");
        return out;
    }
    QStringList parametrosTexto()
    {
        Recordset rs = con().Execute("select MesActivoInicio, MesActivoFin, NumPartidaActual, FechaCierreAnual "
                                     "from ParametroCont");
        QStringList out;
        for (; !rs.isEOF(); rs.MoveNext())
            out << rs.text("MesActivoInicio") << rs.text("MesActivoFin") << rs.text("NumPartidaActual")
                << rs.text("FechaCierreAnual");
        return out;
    }

    // A closing's update the database refuses ("falla de prueba"): the
    // numbering of the entries, or the change of a parameter date.
    void rechazaNumeracion()
    {
        rechaza("Partida", "UPDATE", "NEW.NumPartida <> OLD.NumPartida OR OLD.NumPartida IS NULL", "falla de prueba");
    }
    void rechazaCambio(const char* columnaDeParametros)
    {
        rechaza("ParametroCont", "UPDATE", QStringLiteral("NEW.%1 <> OLD.%1").arg(QLatin1String(columnaDeParametros)),
                "falla de prueba");
    }

    // Marks the demo's receipts and cheques as handed over, so that the
    // pending-work checks write no transfer entries of their own.
    void trasladosHechos()
    {
        con().ExecuteAction("update Recibo set SentToCont = 1");
        con().ExecuteAction("update MovPresEgEnc set SentToCont = 1");
    }

    // The main window, as the windows find it, with the user's level.
    void ventanaPrincipal(int nivel = 0)
    {
        registerWindows();
        mdi = new frmMDI;
        mdi->applyLevel(nivel);
        mdi->show();
        QApplication::setActiveWindow(mdi);
    }
    template <class T> T* abre(const QString& nombre)
    {
        QPointer<QWidget> w = WindowRegistry::instance().show(nombre);
        QApplication::processEvents();
        return qobject_cast<T*>(w.data());
    }
    bool abierta(const QString& nombre)
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* w = WindowRegistry::instance().find(nombre);
        return w && w->isVisible();
    }
    // Closes a child window the way its own button does, and lets it go.
    void cierra(QWidget* w)
    {
        closeChildWindow(w);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cierraVentanas()
    {
        if (mdi)
            mdi->close();
        QApplication::closeAllWindows();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPointer<frmMDI> mdi;
};
