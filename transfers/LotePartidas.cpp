/*
 * Gathers journal entries, their lines and caller-supplied marking statements in memory, then
 * writes them all inside one transaction in Graba. Before any insert, rechazoDe checks every entry
 * against the keys from Partidas::TomaLlaves, and Partidas::RevisaLoQueUsa checks the document
 * types and accounts the entries name. Headers and lines then go through two prepared statements,
 * with consecutive keys in the order the entries were added, and the marks run last. Progress is
 * one step per entry plus a final one. The prepared statements are let go after runInTransaction
 * returns, whether it returns normally or with a DbError.
 */
#include "LotePartidas.h"

#include "journal/LlavesPartida.h"
#include "journal/Partidas.h"
#include "platform/db/Connection.h"
#include "platform/db/PreparedStatement.h"
#include "platform/db/Transaction.h"
#include "shell/Utilities.h"

#include <QHash>
#include <memory>
#include <optional>

const QString LotePartidas::kDescuadre =
    QStringLiteral("Existe un error en el cuadre de partidas. Verifique e intente de nuevo.");
const QString LotePartidas::kLineaSinCuenta =
    QStringLiteral("Existe una línea sin cuenta contable. Verifique e intente de nuevo.");
const QString LotePartidas::kPeriodoCerrado = QStringLiteral("Periodo contable, para estos datos ya esta cerrado...!");
const QString LotePartidas::kYaTrasladados = QStringLiteral(
    "Los movimientos ya fueron trasladados desde otra estación de trabajo. No se grabó ninguna partida.");

namespace {
const QString kNingunaGrabada = QStringLiteral("No se grabó ninguna partida.");
} // namespace

namespace {

// Codes and document numbers are stored without trailing blanks, as the
// journal-entry window stores them, so that comparisons keep the meaning
// the server gave them.
using Utilities::SinBlancosFinales;

// QVariant::fromValue keeps the Money type, so the statement receives the amount itself rather
// than a number converted from it.
QVariant dinero(Money m) { return QVariant::fromValue(m); }

// What keeps an entry out of the books, checked before anything is written.
QString rechazoDe(const LotePartidas::Partida& p, const Partidas::Llaves& llaves)
{
    Money debitos, creditos;
    // The first line whose account is blank, or holds only blanks, refuses the entry before any
    // sum is compared, so an entry with both faults reports the missing account.
    for (const LotePartidas::Linea& l : p.lineas) {
        if (l.cuenta.trimmed().isEmpty())
            return LotePartidas::kLineaSinCuenta;
        debitos += l.debito;
        creditos += l.credito;
    }
    // An entry with no lines sums to zero on both sides and passes this check.
    if (debitos != creditos)
        return LotePartidas::kDescuadre;
    if (!llaves.inicioPeriodo.isValid())
        return Partidas::kSinPeriodo;
    // A date equal to the period start passes; one day earlier, or an invalid date, is refused.
    if (!p.fecha.isValid() || p.fecha < llaves.inicioPeriodo)
        return LotePartidas::kPeriodoCerrado;
    return {};
}

} // namespace

void LotePartidas::AgregaPartida(const QString& tipo, const QString& numero, const QDate& fecha,
                                 const QString& descripcion, const QString& origen)
{
    // The lines start empty; AgregaTransaccion fills them for whichever header is last.
    partidas_.push_back({tipo, numero, fecha, descripcion, origen, {}});
}

bool LotePartidas::AgregaTransaccion(const QString& cuenta, Money debito, Money credito)
{
    // A line given before any header is dropped, and the false return is the only sign of it.
    if (partidas_.isEmpty())
        return false;
    partidas_.last().lineas.push_back({cuenta, debito, credito});
    return true;
}

void LotePartidas::AgregaMarca(const QString& sql, const QVariantList& valores, const QString& siNoHayFila)
{
    // The SQL text is kept as given, because Graba uses it as the key for sharing one prepared
    // statement.
    marcas_.push_back({sql, valores, siNoHayFila});
}

void LotePartidas::Limpia()
{
    partidas_.clear();
    marcas_.clear();
}

LotePartidas::Resultado LotePartidas::Graba(Connection& con, const Avance& avance) const
{
    // Three entries give four steps: the callback sees 1, 2 and 3 after each entry, then 4 after
    // the marks.
    const int pasos = int(partidas_.size()) + 1;
    // Without a callback, every step goes on.
    auto sigue = [&](int paso) { return !avance || avance(paso, pasos); };
    auto rechazo = [](const QString& mensaje) {
        Resultado r;
        r.mensaje = mensaje;
        return r;
    };
    auto cancelado = [] {
        Resultado r;
        r.cancelado = true;
        return r;
    };
    // The prepared statements are let go only after the transaction has
    // ended: a server that has aborted the transaction would refuse to
    // release them inside it.
    std::optional<PreparedStatement> encabezado, linea;
    // One statement for each distinct mark text, prepared the first time that text runs.
    QHash<QString, std::shared_ptr<PreparedStatement>> sentencias;
    auto suelta = [&] {
        encabezado.reset();
        linea.reset();
        sentencias.clear();
    };

    try {
        const Resultado r = runInTransaction(con, [&]() -> Resultado {
            Resultado r;
            // A batch that holds only marks takes no keys and inserts nothing, so primeraLlave and
            // ultimaLlave stay 0.
            if (!partidas_.isEmpty()) {
                const Partidas::Llaves llaves = Partidas::TomaLlaves(con, int(partidas_.size()));
                if (!llaves.hecho)
                    return rechazo(llaves.rechazo);
                QStringList tipos, cuentas;
                // Every entry is checked before the first insert, so one bad entry refuses the
                // whole batch, and the reason given is that of the first failing entry.
                for (const Partida& p : partidas_) {
                    if (const QString motivo = rechazoDe(p, llaves); !motivo.isEmpty())
                        return rechazo(motivo);
                    tipos << p.tipo;
                    for (const Linea& l : p.lineas)
                        cuentas << l.cuenta;
                }
                // No line is written over an account, nor an entry over a
                // type, that another workstation deletes meanwhile.
                if (const QString falta = Partidas::RevisaLoQueUsa(con, tipos, cuentas, kNingunaGrabada);
                    !falta.isEmpty())
                    return rechazo(falta);
                // The key range reaches the caller only on success, because every refusal or
                // cancellation below returns a fresh Resultado.
                r.primeraLlave = llaves.primera;
                r.ultimaLlave = llaves.ultima;

                encabezado.emplace(con, QStringLiteral("insert into Partida (TipoDocumento, NumDocumento, "
                                                       "FechaPartida, DescripcionPartida, PosteadaDesde, "
                                                       "PartSequencial) values (?, ?, ?, ?, ?, ?)"));
                linea.emplace(con, QStringLiteral("insert into Transaccion (PartSequencial, CtaContable, Debito, "
                                                  "Credito) values (?, ?, ?, ?)"));
                // With a first key of 101 and three entries, the headers get 101, 102 and 103, and
                // each line takes its header's key.
                qint64 llave = llaves.primera;
                int paso = 0;
                for (const Partida& p : partidas_) {
                    // Type and number lose their trailing blanks, the description keeps its first
                    // kLargoDescripcion characters, and the origin is written as given.
                    encabezado->Execute({SinBlancosFinales(p.tipo), SinBlancosFinales(p.numero), p.fecha,
                                        p.descripcion.left(kLargoDescripcion), p.origen, llave});
                    for (const Linea& l : p.lineas)
                        linea->Execute({llave, SinBlancosFinales(l.cuenta), dinero(l.debito), dinero(l.credito)});
                    ++llave;
                    // Progress is asked after an entry's header and all its lines are written.
                    if (!sigue(++paso))
                        return cancelado();
                }
            }

            for (const Marca& m : marcas_) {
                // operator[] inserts an empty pointer for a text not seen before, which the next
                // line fills.
                std::shared_ptr<PreparedStatement>& s = sentencias[m.sql];
                if (!s)
                    s = std::make_shared<PreparedStatement>(con, m.sql);
                // A mark that touches no row fails the batch only when it carries a message;
                // without one, zero rows are accepted.
                if (s->Execute(m.valores) < 1 && !m.siNoHayFila.isEmpty())
                    return rechazo(m.siNoHayFila);
            }
            if (!sigue(pasos))
                return cancelado();
            r.grabado = true;
            return r;
        }, [](const Resultado& r) { return r.grabado; });
        suelta();
        return r;
    } catch (const DbError& e) {
        suelta();
        return rechazo(e.description());
    }
}
