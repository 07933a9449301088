#pragma once
// The entry list of the journal-entry window: the statements of its searches
// and the rows it shows.
//
// A list can hold every entry of a six-year book (a third of a million
// rows), so its rows are read from one result straight into the model the
// list view shows, packed into two arrays: nothing else keeps them, a row's
// texts are made only when the view shows it, and emptying the list gives
// their memory back.
#include <QAbstractTableModel>
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariantList>
#include <limits>
#include <vector>

class Connection;
class RowStream;

namespace ListaPartidas {

// A list's statement and its values, ready for Connection::Stream.
struct Consulta {
    QString sql;
    QVariantList valores;
};

// What every list reads of the entries for which `condicion` holds, oldest
// first or newest first (entries of one date by key, so that a refill never
// reshuffles them).
enum class Orden { AntiguasPrimero, RecientesPrimero };
QString Lista(const QString& condicion, Orden orden);

// The entries with a line on exactly that account (compared without its
// trailing blanks, never as a prefix or a pattern), within the range when
// `desde` is valid, each once, oldest first. The account's lines are found
// through their index and their entries by key, so that a search costs what
// the account has, not what the book has.
// The statement is written for the engine of `con`.
Consulta PorCuenta(const Connection& con, const QString& cuenta, const QDate& desde = {}, const QDate& hasta = {});

// The entries dated within the range that have at least one line (on the
// account when one is given), oldest first. The statement is written for
// the engine of `con` and for the size of the range, which it counts there.
Consulta PorFechas(Connection& con, const QDate& desde, const QDate& hasta, const QString& cuenta = {});

// The entries whose document number is the typed one, newest first
// (restricted to that date when `fecha` is valid). Blanks after a number,
// typed or stored, take no part; blanks inside it, quotes, % and _ are
// compared as they stand.
Consulta PorDocumento(const QString& numero, const QDate& fecha = {});

} // namespace ListaPartidas

// The rows of the list, in the order their statement gave them. The columns
// are those of the list: "Fecha" (dd/MM/yyyy), "Partida" (empty when the
// entry has no official number yet), "Documento", "Descripción " and the
// hidden "Sq", the key by which a selected row is loaded.
class ModeloListaPartidas : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna { ColFecha = 0, ColPartida, ColDocumento, ColDescripcion, ColSq, Columnas };

    explicit ModeloListaPartidas(QObject* parent = nullptr);

    // Replaces the rows with those the stream still has to give (fields
    // PartSequencial, NumPartida, NumDocumento, FechaPartida and
    // DescripcionPartida). Returns how many there are. A read that fails
    // leaves the rows as they were and reaches the caller.
    int llena(RowStream& filas);
    // Drops every row and gives its memory back.
    void vacia();

    qint64 llave(int fila) const { return filas_.at(size_t(fila)).llave; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    static constexpr qint64 kSinNumero = std::numeric_limits<qint64>::min();
    static constexpr qint32 kSinFecha = std::numeric_limits<qint32>::min();
    // One row: the numbers as numbers, the date as its day number, and the
    // two texts as places in textos_.
    struct Fila {
        qint64 llave;
        qint64 numero;   // kSinNumero while the entry has none
        qint32 dia;      // Julian day
        quint32 documento, largoDocumento;
        quint32 descripcion, largoDescripcion;
    };
    QString texto(quint32 inicio, quint32 largo) const;
    // Frees the rows held; `nuevos` is the room of the list about to be held.
    void libera(size_t nuevos = 0);

    std::vector<Fila> filas_;
    // Every row's document number and description, one after the other, in
    // UTF-8: half the room of the screen's texts for the same letters.
    QByteArray textos_;
};
