#pragma once
// The demo municipality with the month in process March 2026, its main
// window hosting the windows of the transfers, and the rows the tests of the
// transfers, the counterpart dialog and the bank-account completion add and
// read.
#include "DbFixture.h"

#include "catalog/RetornoSeleccion.h"
#include "closing/Cierres.h"
#include "platform/db/Recordset.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/frmMDI.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <algorithm>

namespace transferencia {

inline QVariant m(const char* t) { return QVariant::fromValue(*Money::parse(QLatin1String(t))); }
inline const QDate kDia(2026, 3, 15);
inline QDate marzo(int dia) { return QDate(2026, 3, dia); }
inline const char* const kEnergia = "010101000100211";   // mapped to 51200101
inline const char* const kSueldos = "010101000100111";   // mapped to 51100101

// An entry as written, its lines as "D account amount" / "C account amount", sorted.
struct Asiento {
    qint64 llave = 0;
    QString numero;
    QDate fecha;
    QString descripcion;
    QString origen;
    QStringList lineas;
};

inline QString celda(const QTableWidget* g, int fila, int col)
{
    const QTableWidgetItem* i = g->item(fila, col);
    return i ? i->text() : QString();
}

// A grid row's cells from `desde` to `hasta`, joined by "|".
inline QString fila(const QTableWidget* g, int r, int desde, int hasta)
{
    QStringList c;
    for (int k = desde; k <= hasta; ++k)
        c << celda(g, r, k);
    return c.join(QLatin1Char('|'));
}

} // namespace transferencia

class TransferenciaBase : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(transferencia::kDia);
        RetornoSeleccion = {};
        mdi = new frmMDI;   // registers the windows and hosts them
        WindowRegistry::instance().clearRequested();
    }
    void TearDown() override
    {
        delete mdi;
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RetornoSeleccion = {};
        WindowRegistry::instance().clearRequested();
        DbTest::TearDown();
    }

    template <class T> T* abre(const char* nombre)
    {
        return qobject_cast<T*>(WindowRegistry::instance().show(QLatin1String(nombre)));
    }
    template <class T> T* abierta(const char* nombre)
    {
        return WindowRegistry::instance().find<T>(QLatin1String(nombre));
    }
    bool pedida(const char* ventana) { return WindowRegistry::instance().requested().contains(QLatin1String(ventana)); }
    // Lets closed windows go, as the event loop does.
    static void eventos()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Another workstation takes the ledger back to February: the reversal
    // of closings, on a connection of its own.
    void reabreFebreroEnOtraEstacion()
    {
        Connection otra(QStringLiteral("OtraEstacion"));
        otra.setDataSource(DataSource::fromText(accountingUrl()));
        ASSERT_TRUE(Cierres::ReversaCierres(otra, 1, QDate(2026, 2, 1)).hecho);
        otra.Close();
    }

    // ---- budget
    void sinMovimientosDemo()
    {
        con().ExecuteAction("delete from MovPresEgDet");
        con().ExecuteAction("delete from MovPresEgEnc");
    }
    void movimiento(int seq, const QDate& fecha, const QVariant& cheque, const QVariant& orden, const QVariant& detalle,
                    const QVariant& banco, const QString& tipo = QStringLiteral("CK"), int enviado = 0)
    {
        con().ExecuteAction("insert into MovPresEgEnc (SeqMovPresEg, FechaMovPresEg, ActaMovPresEg, TipoMovPresEg, "
                            "DocRefMovPresEg, DetalleMovPresEg, CtaBanco, SentToCont) values (?, ?, ?, ?, ?, ?, ?, ?)",
                            {seq, fecha, cheque, tipo, orden, detalle, banco, enviado});
    }
    void linea(int seq, const QString& codigo, const QVariant& monto, const QVariant& tasa = 1)
    {
        con().ExecuteAction("insert into MovPresEgDet (SeqMovPresEg, CtaEgreso, AmpliaPresEg, TasaCambioMovPresEg) "
                            "values (?, ?, ?, ?)",
                            {seq, codigo, monto, tasa});
    }
    int marcado(int seq)
    {
        return con().scalar("select SentToCont from MovPresEgEnc where SeqMovPresEg = ?", {seq}).toInt();
    }
    int marcados() { return con().scalar("select count(*) from MovPresEgEnc where SentToCont <> 0").toInt(); }
    QVariant banco(int seq) { return con().scalar("select CtaBanco from MovPresEgEnc where SeqMovPresEg = ?", {seq}); }

    // ---- treasury
    void sinRecibosDemo()
    {
        con().ExecuteAction("delete from ReciboDet");
        con().ExecuteAction("delete from Recibo");
    }
    void recibo(qint64 numero, const QDate& fecha, const QVariant& descripcion, int anulado = 0, int enviado = 0)
    {
        con().ExecuteAction("insert into Recibo (NumRecibo, FechaRecibo, DescRecibo, CtaBanco, ReciboAnulado, SentToCont) "
                            "values (?, ?, ?, '', ?, ?)",
                            {numero, fecha, descripcion, anulado, enviado});
    }
    void detalle(qint64 numero, const QString& ingreso, const QVariant& valor, const QVariant& recargo = QVariant(),
                 const QVariant& interes = QVariant())
    {
        con().ExecuteAction("insert into ReciboDet (NumRecibo, CtaIngreso, ValorUnitReciboDet, Recargo, Interes) "
                            "values (?, ?, ?, ?, ?)",
                            {numero, ingreso, valor, recargo, interes});
    }
    int reciboMarcado(qint64 numero)
    {
        return con().scalar("select SentToCont from Recibo where NumRecibo = ?", {numero}).toInt();
    }

    // ---- entries
    qint64 contador() { return con().scalar("select SeqPartidaActual from ParametroCont").toLongLong(); }
    // A line that is a debit alone reads "D", a credit alone "C"; any other
    // (zero, or both sides) reads on the side `otra` with that side's amount.
    QVector<transferencia::Asiento> asientos(const char* tipo, char otra = 'C')
    {
        QVector<transferencia::Asiento> out;
        Recordset p = con().Execute("select PartSequencial, NumDocumento, FechaPartida, DescripcionPartida, PosteadaDesde "
                                    "from Partida where TipoDocumento = ? order by PartSequencial",
                                    {QString::fromLatin1(tipo)});
        for (; !p.isEOF(); p.MoveNext()) {
            transferencia::Asiento a{p.integer("PartSequencial"), p.text("NumDocumento"), p.date("FechaPartida"),
                                     p.text("DescripcionPartida"), p.text("PosteadaDesde"), {}};
            Recordset l = con().Execute("select CtaContable, Debito, Credito from Transaccion where PartSequencial = ?",
                                        {a.llave});
            for (; !l.isEOF(); l.MoveNext()) {
                const Money d = l.money("Debito"), c = l.money("Credito");
                const bool debito = c.isZero() != d.isZero() ? c.isZero() : otra == 'D';
                a.lineas << (debito ? QStringLiteral("D %1 %2").arg(l.text("CtaContable"), d.format())
                                    : QStringLiteral("C %1 %2").arg(l.text("CtaContable"), c.format()));
            }
            std::sort(a.lineas.begin(), a.lineas.end());
            out << a;
        }
        return out;
    }
    static const transferencia::Asiento* asiento(const QVector<transferencia::Asiento>& todos, const QString& numero)
    {
        const auto it = std::find_if(todos.begin(), todos.end(),
                                     [&](const transferencia::Asiento& a) { return a.numero == numero; });
        return it == todos.end() ? nullptr : &*it;
    }
    // The entry found points into the list: a list that goes at the end of
    // the statement would leave it pointing at nothing.
    static const transferencia::Asiento* asiento(QVector<transferencia::Asiento>&&, const QString&) = delete;
    static QStringList ordenadas(QStringList l)
    {
        std::sort(l.begin(), l.end());
        return l;
    }
    // No frame of a closed window is left showing in the main window (but
    // that of the window `abierta`, which stays).
    bool sinMarcosVisibles(const QWidget* abierta = nullptr)
    {
        const auto subs = mdi->mdiArea()->subWindowList();
        return std::all_of(subs.begin(), subs.end(),
                           [abierta](QMdiSubWindow* s) { return s->isHidden() || (abierta && s->widget() == abierta); });
    }

    frmMDI* mdi = nullptr;
};
