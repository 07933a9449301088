#include "GrabacionIncierta.h"

#include "Connection.h"
#include "Recordset.h"

#include <QThread>

namespace {

// What the server says of a transaction: "committed", "aborted",
// "in progress", or empty when it is too old to tell.
QString estadoDe(Connection& con, qint64 xid)
{
    const QVariant estado = con.scalar(QStringLiteral("select txid_status(?)"), {xid});
    return estado.isNull() ? QString() : estado.toString();
}

// The session that ran the change, when it is still there: its client is
// gone (the connection was lost), so nothing but the server holds it, and
// until the server notices it holds the change's locks too: a COMMIT still
// running, or a transaction left open by a client gone without the server
// noticing (which lasts until the connection's keepalive gives up, hours by
// default). Ended, its change is committed or rolled back at once. Only
// that very session is ended, and only while it is still inside that
// change: the same process, started at the same moment, its transaction
// that one; never the one asking, nor a later session that took the same
// process number, nor a pooled one gone on to other work.
void terminaSesionPerdida(Connection& con, const GrabacionIncierta::Transaccion& t)
{
    // The transaction id is the 64-bit one, epoch included; a session
    // shows the 32 bits of its own.
    const QString xid = QString::number(quint64(t.xid) & 0xFFFFFFFFull);
    try {
        con.Execute(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                   "where pid = ? and (extract(epoch from backend_start) * 1000000)::bigint = ? "
                                   "and backend_xid::text = ? and pid <> pg_backend_pid()"),
                    {t.pid, t.inicioUs, xid});
    } catch (const DbError&) {
        // Not allowed to (another role's session): the server is waited
        // for all the same.
    }
}

// How long the server is given to finish with a change: enough for a
// commit under way or a session being ended, short enough for a button.
constexpr int kVueltasDelServidor = 60;
constexpr int kPausaDelServidorMs = 50;

} // namespace

void GrabacionIncierta::anota(GrabacionIncierta* incierta, Connection& con, const QVariant& clave, std::any grabado)
{
    if (!incierta)
        return;
    Nota n{std::nullopt, clave, std::move(grabado), incierta->enviado_, false};
    if (!con.isSqlite()) {
        const Connection::SesionDelServidor& sesion = con.sesionDelServidor();
        n.transaccion = Transaccion{con.scalar(QStringLiteral("select txid_current()")).toLongLong(), sesion.pid,
                                    sesion.inicioUs, sesion.servidor};
    }
    incierta->enCurso_ = std::move(n);
}

GrabacionIncierta::Desenlace GrabacionIncierta::averigua(Connection& con)
{
    if (!pendiente_)
        return Desenlace::Ninguna;
    if (pendiente_->transaccion) {
        const Transaccion t = *pendiente_->transaccion;
        // Another server (a restore, a fail-over) numbers its transactions
        // anew: it is never asked about this one, which it may take for one
        // of its own.
        if (t.servidor.isEmpty() || con.sesionDelServidor().servidor != t.servidor) {
            pendiente_.reset();
            return Desenlace::NoSeSabe;
        }
        QString estado = estadoDe(con, t.xid);
        for (int vuelta = 0; estado == QLatin1String("in progress") && vuelta < kVueltasDelServidor; ++vuelta) {
            if (vuelta == 0)
                terminaSesionPerdida(con, t);
            QThread::msleep(kPausaDelServidorMs);
            estado = estadoDe(con, t.xid);
        }
        if (estado == QLatin1String("in progress"))
            return Desenlace::EnCurso;
        if (estado == QLatin1String("aborted")) {
            pendiente_.reset();
            return Desenlace::NoGrabada;
        }
        if (estado != QLatin1String("committed")) {
            pendiente_.reset();
            return Desenlace::NoSeSabe;
        }
    }
    hecha_ = std::exchange(pendiente_, std::nullopt);
    return Desenlace::Grabada;
}

QVariant GrabacionIncierta::clave() const
{
    const Nota* n = nota();
    return n ? n->clave : QVariant();
}

void GrabacionIncierta::grabadaSinReleer()
{
    if (!hecha_)
        return;
    pendiente_ = std::exchange(hecha_, std::nullopt);
    // Known to stand: asked of no server.
    pendiente_->transaccion.reset();
    pendiente_->mostrada = true;
}

void GrabacionIncierta::halladaSinRetomar()
{
    if (!hecha_)
        return;
    pendiente_ = std::exchange(hecha_, std::nullopt);
    pendiente_->transaccion.reset();
}

QString Quedo(const QString& registro, Genero genero, const QString& participio)
{
    return QStringLiteral("%1 %2 %3%4.")
        .arg(registro, EsPlural(genero) ? QStringLiteral("quedaron") : QStringLiteral("quedó"), participio,
             Terminacion(genero));
}

QString QuedoGrabado(const QString& registro, Genero genero) { return Quedo(registro, genero, QStringLiteral("grabad")); }

QString QuedoEliminado(const QString& registro, Genero genero)
{
    return Quedo(registro, genero, QStringLiteral("eliminad"));
}

QString GrabadoSinReleer(const QString& quedoGrabado, const QString& motivo)
{
    return quedoGrabado + QStringLiteral(" No se pudo volver a leer de la base de datos: ") + motivo;
}
