#pragma once
#include <QDate>
#include <QString>

class Connection;

namespace Partidas {

// The internal keys of new entries and the period in process, taken by one
// statement that adds the count to ParametroCont.SeqPartidaActual and reads
// the counter and the period back. The parameter row stays locked until the
// caller's transaction ends, so no other workstation can take the same keys
// and a rollback gives them back. Runs inside the caller's transaction.
struct Llaves {
    bool hecho = false;
    QString rechazo;          // kSinParametros: no parameter row, or no counter in it
    qint64 primera = 0;       // the first new key ...
    qint64 ultima = 0;        // ... and the last, where the counter now stands
    QDate inicioPeriodo;      // MesActivoInicio as the statement read it
    QDate finPeriodo;         // MesActivoFin
};

// `cuantas` keys, consecutive: a single entry asks for 1, a batch for its
// number of entries. With 0 the range is empty (primera = ultima + 1) and
// only the period and the lock are taken.
Llaves TomaLlaves(Connection& con, int cuantas);

} // namespace Partidas
