#include "GrabacionIncierta.h"

#include "Connection.h"
#include "Recordset.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <QUuid>

namespace {

// Where the mark of a change stands in the database asked.
enum class Rastro {
    Hallado,        // committed: the change stood
    Ausente,        // neither committed nor held by a transaction still running
    Retenido,       // written by a transaction still running (or the look ran out of time)
    SoloConsultas,  // a server that takes no change, without it (yet)
};

// Looks for the mark by writing it again, in a transaction rolled back
// whatever it finds: a plain read would not see a mark whose transaction
// still runs, while a second writer of the same key waits for the first
// one's end, and then finds it committed or gone. The wait lasts at most
// `segundos`. A server that takes no change is read plainly; what it is, as
// the user reads it, goes to `servidor`.
Rastro buscaMarca(Connection& con, const QString& marca, int segundos, QString& servidor)
{
    try {
        PlazoDeSentencias plazo(con, segundos);
        const int escritas = readInTransaction(con, [&] {
            return con.ExecuteAction(
                QStringLiteral("insert into MarcaDeGrabacion (Marca) values (?) on conflict (Marca) do nothing"),
                {marca});
        });
        return escritas == 0 ? Rastro::Hallado : Rastro::Ausente;
    } catch (const DbBusy&) {
        return Rastro::Retenido;
    } catch (const DbReadOnly& e) {
        servidor = e.servidor();
        const bool esta =
            con.scalar(QStringLiteral("select count(*) from MarcaDeGrabacion where Marca = ?"), {marca}).toInt() > 0;
        return esta ? Rastro::Hallado : Rastro::SoloConsultas;
    }
}

// What the look saw of the session that ran the change.
struct SesionPerdida {
    bool vista = false;      // still on the server, inside the change
    bool inactiva = false;   // idle inside it (not running its COMMIT)
    qint64 inactivaMs = 0;   // for how long
};

// The session that ran the change, when it is still there: its client is
// gone (the connection was lost), so nothing but the server holds it, and
// until the server notices it holds the change's locks too: a COMMIT still
// running, or a transaction left open by a client gone without the server
// noticing. Ended, its change is committed or rolled back at once. Only
// that very session is ended, and only while it is still inside that
// change: the same process of the same server instance (when it was
// known), its transaction that one; never the one asking, nor a process of
// a server restored in its place, nor a pooled one gone on to other work.
// What it was doing is read first: whoever may not end it still learns
// whether the server's idle limit will.
SesionPerdida terminaSesionPerdida(Connection& con, qint64 xid, qint64 pid, qint64 instanciaUs)
{
    // The transaction id is the 64-bit one, epoch included; a session
    // shows the 32 bits of its own.
    const QString xid32 = QString::number(quint64(xid) & 0xFFFFFFFFull);
    QString donde = QStringLiteral(" from pg_stat_activity where pid = ? and backend_xid::text = ? and "
                                   "pid <> pg_backend_pid()");
    QVariantList valores = {pid, xid32};
    if (instanciaUs != 0) {
        donde += QStringLiteral(" and (extract(epoch from pg_postmaster_start_time()) * 1000000)::bigint = ?");
        valores << instanciaUs;
    }
    SesionPerdida p;
    try {
        Recordset r = con.Execute(
            QStringLiteral("select case when state like 'idle in transaction%' then 1 else 0 end as Inactiva, "
                           "(extract(epoch from clock_timestamp() - state_change) * 1000)::bigint as Ms") +
                donde,
            valores);
        if (r.isEOF())
            return p;
        p.vista = true;
        p.inactiva = r.integer(QStringLiteral("Inactiva")) == 1;
        p.inactivaMs = r.integer(QStringLiteral("Ms"));
        con.Execute(QStringLiteral("select pg_terminate_backend(pid)") + donde, valores);
    } catch (const DbError&) {
        // Not allowed to (another role's session, or a server that hides
        // the sessions): the server ends it by itself once idle long enough.
    }
    return p;
}

// How long the look waits for a transaction that still holds the mark, in
// each of its rounds: enough for a commit under way or a session being
// ended, short enough for a button.
constexpr int kVueltas = 3;
constexpr int kSegundosPorVuelta = 1;

} // namespace

void GrabacionIncierta::anota(GrabacionIncierta* incierta, Connection& con, const QVariant& clave, std::any grabado)
{
    if (!incierta)
        return;
    Nota n;
    n.clave = clave;
    n.grabado = std::move(grabado);
    n.enviado = incierta->enviado_;
    if (!con.isSqlite()) {
        n.marca = QUuid::createUuid().toString(QUuid::Id128);
        n.momento = QDateTime::currentDateTimeUtc();
        // One round trip: the mark, and the number of the transaction it
        // belongs to.
        n.xid = con.scalar(QStringLiteral("insert into MarcaDeGrabacion (Marca) values (?) returning txid_current()"),
                           {n.marca})
                    .toLongLong();
        const Connection::SesionDelServidor& sesion = con.sesionDelServidor();
        n.pid = sesion.pid;
        n.instanciaUs = sesion.instanciaUs;
        n.limiteDeInactividad = sesion.limiteDeInactividad;
    }
    incierta->enCurso_ = std::move(n);
}

GrabacionIncierta::Desenlace GrabacionIncierta::averigua(Connection& con)
{
    enCursoHastaMs_.reset();
    servidor_.clear();
    if (!pendiente_)
        return Desenlace::Ninguna;
    if (!pendiente_->marca.isEmpty()) {
        const Nota& n = *pendiente_;
        // Marks are not kept for ever: one this old may be gone from the
        // book although its save stood.
        const qint64 dias = n.momento.daysTo(QDateTime::currentDateTimeUtc());
        if (dias > kDiasDeNota || dias < -1) {
            pendiente_.reset();
            return Desenlace::NoSeSabe;
        }
        Rastro rastro = Rastro::Retenido;
        SesionPerdida perdida;
        QElapsedTimer desde;
        for (int vuelta = 0; vuelta < kVueltas && rastro == Rastro::Retenido; ++vuelta) {
            if (vuelta == 1) {
                perdida = terminaSesionPerdida(con, n.xid, n.pid, n.instanciaUs);
                desde.start();
            }
            rastro = buscaMarca(con, n.marca, kSegundosPorVuelta, servidor_);
        }
        switch (rastro) {
        case Rastro::Hallado: break;
        case Rastro::Ausente: pendiente_.reset(); return Desenlace::NoGrabada;
        case Rastro::Retenido:
            // Idle inside the change, in a session the server ends once idle
            // long enough: by then at the latest.
            if (perdida.vista && perdida.inactiva && n.limiteDeInactividad)
                enCursoHastaMs_ = Connection::msHastaQueLaTermine(perdida.inactivaMs + desde.elapsed());
            return Desenlace::EnCurso;
        case Rastro::SoloConsultas: return Desenlace::SoloConsultas;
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

void GrabacionIncierta::sigueGrabada(bool mostrada)
{
    if (!hecha_)
        return;
    // Known to stand on the server that answered the commit; its mark is
    // still looked up, so that a server restored since from a copy older
    // than the save is asked, not trusted.
    pendiente_ = std::exchange(hecha_, std::nullopt);
    pendiente_->mostrada = pendiente_->mostrada || mostrada;
}

QString GrabacionIncierta::sentenciaMarcasViejas()
{
    return QStringLiteral("delete from MarcaDeGrabacion where Momento < localtimestamp - make_interval(days => ?)");
}

void GrabacionIncierta::borraMarcasViejas(Connection& con)
{
    if (con.isSqlite())
        return;
    con.ExecuteAction(sentenciaMarcasViejas(), {kDiasDeMarcas});
}

QString Quedo(const QString& registro, Genero genero, const QString& participio)
{
    return QStringLiteral("%1 %2 %3%4.")
        .arg(registro, EnNumero(genero, "quedó", "quedaron"), participio, Terminacion(genero));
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
