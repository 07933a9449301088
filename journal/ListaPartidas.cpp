#include "ListaPartidas.h"

#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"
#include "shell/ModConta.h"
#include "shell/Utilities.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// What every list shows, whatever selects the entries.
const QString kSelect = QStringLiteral(
    "select PartSequencial, NumPartida, NumDocumento, FechaPartida, DescripcionPartida from Partida where ");
// Entries of one date come by key, so a refill never reshuffles them.
const QString kAntiguasPrimero = QStringLiteral(" order by FechaPartida, PartSequencial");
const QString kRecientesPrimero = QStringLiteral(" order by FechaPartida desc, PartSequencial desc");
// The keys of the entries with a line on the account, found through the
// lines' account index; each entry is then read once by its key, however
// many of its lines are on the account. A correlated test per entry would
// visit every entry of the book at every keystroke. PostgreSQL would answer
// the "in" with a scan of every entry joined by hash; handed the keys as
// one array it reads the entries by their primary key.
QString conLineaEnCuenta(const Connection& con)
{
    return con.isSqlite()
               ? QStringLiteral("PartSequencial in (select PartSequencial from Transaccion where CtaContable = ?)")
               : QStringLiteral(
                     "PartSequencial = any(array(select PartSequencial from Transaccion where CtaContable = ?))");
}
// Whether an entry has a line. A correlated "exists" finds the range's
// entries through their date index and probes the lines' key index for each:
// right for a few weeks, but over most of a book each entry is then read by
// a random lookup. There SQLite does better with "in" over the lines' key
// index, which it walks in key order and reads every entry once in its
// table's order (a whole book in a fifth of the time). PostgreSQL turns the
// correlated form into a semi-join it plans by the size of the range.
QString conLineas(Connection& con, const QDate& desde, const QDate& hasta)
{
    if (con.isSqlite() && !ModConta::PocasPartidasEnRango(con, desde, hasta))
        return QStringLiteral("PartSequencial in (select PartSequencial from Transaccion)");
    return QStringLiteral("exists (select 1 from Transaccion where Transaccion.PartSequencial = Partida.PartSequencial)");
}

} // namespace

namespace ListaPartidas {

QString Lista(const QString& condicion, Orden orden)
{
    return kSelect + condicion + (orden == Orden::AntiguasPrimero ? kAntiguasPrimero : kRecientesPrimero);
}

Consulta PorCuenta(const Connection& con, const QString& cuenta, const QDate& desde, const QDate& hasta)
{
    QString condicion = conLineaEnCuenta(con);
    QVariantList valores{Utilities::SinBlancosFinales(cuenta)};
    if (desde.isValid()) {
        condicion += QStringLiteral(" and FechaPartida between ? and ?");
        valores << desde << hasta;
    }
    return {Lista(condicion, Orden::AntiguasPrimero), valores};
}

Consulta PorFechas(Connection& con, const QDate& desde, const QDate& hasta, const QString& cuenta)
{
    if (!cuenta.isEmpty())
        return PorCuenta(con, cuenta, desde, hasta);
    return {Lista(QStringLiteral("FechaPartida between ? and ? and ") + conLineas(con, desde, hasta), Orden::AntiguasPrimero),
            {desde, hasta}};
}

Consulta PorDocumento(const QString& numero, const QDate& fecha)
{
    // Other modules write document numbers with blanks after them, and an
    // accountant types them with or without: both sides are compared
    // without them, as the server of the old system compared texts.
    QString condicion = QStringLiteral("rtrim(NumDocumento) = ?");
    QVariantList valores{Utilities::SinBlancosFinales(numero)};
    if (fecha.isValid()) {
        condicion += QStringLiteral(" and FechaPartida = ?");
        valores << fecha;
    }
    return {Lista(condicion, Orden::RecientesPrimero), valores};
}

} // namespace ListaPartidas

ModeloListaPartidas::ModeloListaPartidas(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int ModeloListaPartidas::llena(RowStream& filas)
{
    // Read whole before the list changes: a read that fails leaves the list
    // as it was.
    std::vector<Fila> nuevas;
    QByteArray textos;
    // Appends a text to the shared buffer and notes where it lies.
    auto guarda = [&textos](QByteArrayView utf8, quint32& inicio, quint32& largo) {
        inicio = quint32(textos.size());
        largo = quint32(utf8.size());
        textos += utf8;
    };
    // Each field's column is found once, not at every row.
    const int llave = filas.column(QStringLiteral("PartSequencial"));
    const int numero = filas.column(QStringLiteral("NumPartida"));
    const int fecha = filas.column(QStringLiteral("FechaPartida"));
    const int documento = filas.column(QStringLiteral("NumDocumento"));
    const int descripcion = filas.column(QStringLiteral("DescripcionPartida"));
    while (filas.next()) {
        Fila f;
        f.llave = filas.integer(llave);
        f.numero = filas.isNull(numero) ? kSinNumero : filas.integer(numero);
        const QDate dia = filas.date(fecha);
        f.dia = dia.isValid() ? qint32(dia.toJulianDay()) : kSinFecha;
        guarda(filas.utf8(documento), f.documento, f.largoDocumento);
        guarda(filas.utf8(descripcion), f.descripcion, f.largoDescripcion);
        nuevas.push_back(f);
    }
    // What the growth left unused goes back at once.
    nuevas.shrink_to_fit();
    textos.squeeze();
    beginResetModel();
    libera(nuevas.capacity() * sizeof(Fila) + size_t(textos.capacity()));
    filas_.swap(nuevas);
    textos_.swap(textos);
    endResetModel();
    return int(filas_.size());
}

void ModeloListaPartidas::vacia()
{
    beginResetModel();
    libera();
    endResetModel();
}

void ModeloListaPartidas::libera(size_t nuevos)
{
    const size_t tenidos = filas_.capacity() * sizeof(Fila) + size_t(textos_.capacity());
    std::vector<Fila>().swap(filas_);
    textos_ = QByteArray();
#if defined(__GLIBC__)
    // After a large list (the old one, or the new one whose growth left its
    // earlier arrays behind) the freed room goes back to the system rather
    // than stay with the process. Not after a small one: giving memory back
    // costs the next list its pages again, a few milliseconds, more than a
    // search by account takes to read its rows.
    constexpr size_t kDevuelveDesde = 4 * 1024 * 1024;
    if (tenidos + nuevos >= kDevuelveDesde)
        malloc_trim(0);
#else
    (void)tenidos;
    (void)nuevos;
#endif
}

QString ModeloListaPartidas::texto(quint32 inicio, quint32 largo) const
{
    return QString::fromUtf8(textos_.constData() + inicio, qsizetype(largo));
}

int ModeloListaPartidas::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(filas_.size());
}

int ModeloListaPartidas::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columnas; }

QVariant ModeloListaPartidas::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(filas_.size()))
        return {};
    const Fila& f = filas_[size_t(index.row())];
    switch (index.column()) {
    case ColFecha:
        return f.dia == kSinFecha
                   ? QString()
                   : QDate::fromJulianDay(f.dia).toString(QStringLiteral("dd/MM/yyyy"));
    case ColPartida:
        return f.numero == kSinNumero ? QString() : QString::number(f.numero);
    case ColDocumento:
        return texto(f.documento, f.largoDocumento);
    case ColDescripcion:
        return texto(f.descripcion, f.largoDescripcion);
    case ColSq:
        return QString::number(f.llave);
    default:
        return {};
    }
}

QVariant ModeloListaPartidas::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColFecha: return QStringLiteral("Fecha");
    case ColPartida: return QStringLiteral("Partida");
    case ColDocumento: return QStringLiteral("Documento");
    case ColDescripcion: return QStringLiteral("Descripción ");
    case ColSq: return QStringLiteral("Sq");
    default: return {};
    }
}
