#pragma once
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>

class Connection;

// The batch of journal entries that every transfer from the treasury and
// budget modules writes through.
//
// A transfer gathers its entries in memory first:
//
//     LotePartidas lote;
//     lote.AgregaPartida(Partidas::kCheque, "000125", fecha, "Pago de energia", Partidas::kOrigenPresupuesto);
//     lote.AgregaTransaccion("51200101", monto, Money());
//     lote.AgregaTransaccion("11100201", Money(), monto);
//     lote.AgregaMarca("update MovPresEgEnc set SentToCont = 1 where SeqMovPresEg = ? and SentToCont = 0",
//                      {701}, LotePartidas::kYaTrasladados);
//     const LotePartidas::Resultado r = lote.Graba(deConta().ConConta, avance);
//     if (!r.grabado && !r.mensaje.isEmpty())
//         MsgBox(r.mensaje);
//
// Nothing reaches the database before Graba, which writes everything in one
// transaction on the connection given (ConConta in the windows), in this
// order: the keys (one statement that advances ParametroCont.SeqPartidaActual
// by the number of entries and locks the parameter row), the checks of every
// entry, the document types and accounts they name held against a delete
// (one deleted by another workstation meanwhile refuses the batch, naming
// it), the headers, the lines, the hand-over marks, the commit. The keys
// are consecutive in the order the entries were added and the counter stands
// on the last one. A refusal, a failing statement, a mark that finds its row
// already handed over, or a stop asked by the progress callback rolls back
// everything: no header, line, mark or counter change stays. Graba shows
// nothing itself; the caller shows Resultado::mensaje.
//
// Transfers write no audit row: Bitacora records only the changes made by
// hand in the journal-entry window.
class LotePartidas {
public:
    // What Graba refuses, for every transfer.
    static const QString kDescuadre;        // "Existe un error en el cuadre de partidas. ..."
    static const QString kLineaSinCuenta;   // "Existe una línea sin cuenta contable. ..."
    static const QString kPeriodoCerrado;   // "Periodo contable, para estos datos ya esta cerrado...!"
    // The usual text of a hand-over mark that finds its row already marked.
    static const QString kYaTrasladados;    // "Los movimientos ya fueron trasladados desde otra estación ..."

    // The longest description stored; longer ones keep their first 50 characters.
    static constexpr int kLargoDescripcion = 50;

    struct Linea {
        QString cuenta;
        Money debito;
        Money credito;
    };

    struct Partida {
        QString tipo;          // TipoDocumento: "C" budget cheque, "R" treasury receipt
        QString numero;        // NumDocumento
        QDate fecha;           // FechaPartida
        QString descripcion;   // DescripcionPartida, as given (cut when written)
        QString origen;        // PosteadaDesde: "PR" budget, "TE" treasury
        QVector<Linea> lineas;
    };

    // Adds an entry header; the lines added next belong to it.
    void AgregaPartida(const QString& tipo, const QString& numero, const QDate& fecha, const QString& descripcion,
                       const QString& origen);
    // Adds a line to the header added last. False, and nothing added, when
    // no header has been added yet. The amounts are written as given: the
    // caller decides which lines to add (the budget transfer leaves out the
    // lines whose debit and credit are both zero).
    bool AgregaTransaccion(const QString& cuenta, Money debito, Money credito);

    // Adds a statement of the caller's own that runs inside the write, after
    // the lines, with these "?" values: the hand-over flags of the source
    // rows. Marks with the same SQL text share one prepared statement and run
    // in the order added. When `siNoHayFila` is given, a run that touches no
    // row rolls everything back and Graba answers that text (another
    // workstation handed the row over meanwhile).
    void AgregaMarca(const QString& sql, const QVariantList& valores, const QString& siNoHayFila = QString());

    const QVector<Partida>& partidas() const { return partidas_; }
    int cuantasPartidas() const { return int(partidas_.size()); }
    int cuantasMarcas() const { return int(marcas_.size()); }
    bool vacio() const { return partidas_.isEmpty() && marcas_.isEmpty(); }
    void Limpia();

    // Progress of the write: called with the step done and the number of
    // steps (one per entry written, then one for the marks and the commit).
    // Answering false stops the write and rolls it back.
    using Avance = std::function<bool(int paso, int total)>;

    struct Resultado {
        bool grabado = false;    // committed
        bool cancelado = false;  // stopped by the progress callback; nothing written
        QString mensaje;         // why nothing was written (a refusal or the error's description)
        qint64 primeraLlave = 0; // keys given, when written (0 without entries)
        qint64 ultimaLlave = 0;
    };

    // Writes the batch in one transaction on `con` (which must have none
    // open). The batch keeps its contents whatever the outcome.
    Resultado Graba(Connection& con, const Avance& avance = Avance()) const;

private:
    struct Marca {
        QString sql;
        QVariantList valores;
        QString siNoHayFila;
    };
    QVector<Partida> partidas_;
    QVector<Marca> marcas_;
};
