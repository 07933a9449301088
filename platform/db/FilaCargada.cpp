#include "FilaCargada.h"

#include "Connection.h"
#include "Money.h"

#include <QDate>
#include <QSet>
#include <cmath>

FilaCargada::FilaCargada(const Recordset& rs, const QStringList& columnas)
{
    // Off its rows a recordset has loaded nothing.
    if (!rs.State() || rs.isEOF() || rs.isBOF())
        return;
    columnas_ = columnas;
    valores_.reserve(columnas.size());
    for (const QString& c : columnas)
        valores_.append(rs.value(c));
}

QVariant FilaCargada::valor(const QString& columna) const
{
    for (qsizetype k = 0; k < columnas_.size(); ++k)
        if (columnas_.at(k).compare(columna, Qt::CaseInsensitive) == 0)
            return valores_.at(k);
    return QVariant();
}

bool FilaCargada::igualA(const Recordset& rs) const
{
    if (rs.isEOF() || rs.isBOF())
        return false;
    for (qsizetype k = 0; k < columnas_.size(); ++k)
        if (!MismoValor(valores_.at(k), rs.value(columnas_.at(k))))
            return false;
    return true;
}

namespace {

// One text per stored value such that two values give the same text exactly
// when MismoValor takes them for the same value.
QString textoComparable(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("0");
    const int t = v.metaType().id();
    if (t == qMetaTypeId<Money>())
        return QStringLiteral("M") + v.value<Money>().formatFull();
    if (t == QMetaType::QDate)
        return QStringLiteral("D") + v.toDate().toString(Qt::ISODate);
    switch (t) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Bool:
        return QStringLiteral("N") + QString::number(v.toLongLong());
    case QMetaType::Double: case QMetaType::Float: {
        // A whole number read as a real reads as the same whole number.
        const double d = v.toDouble();
        if (std::trunc(d) == d && std::abs(d) < 9.0e15)
            return QStringLiteral("N") + QString::number(qint64(d));
        return QStringLiteral("N") + QString::number(d, 'g', 17);
    }
    case QMetaType::QString:
        return QStringLiteral("S") + v.toString();
    default:
        return QStringLiteral("O") + QString::number(t) + QLatin1Char(':') + v.toString();
    }
}

QString filaComparable(const QStringList& columnas, const Recordset& rs)
{
    QString out;
    for (const QString& c : columnas) {
        const QString t = textoComparable(rs.value(c));
        // Each value with its length ahead, so that no text can pass for two.
        out += QString::number(t.size()) + QLatin1Char(':') + t;
    }
    return out;
}

} // namespace

FilasCargadas::FilasCargadas(Recordset rs, const QStringList& columnas) : columnas_(columnas)
{
    if (!rs.State())
        return;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        filas_.append(filaComparable(columnas_, rs));
    filas_.sort();
}

FilasCargadas::FilasCargadas(const QStringList& columnas, const QVector<QVariantList>& filas) : columnas_(columnas)
{
    for (const QVariantList& f : filas) {
        QString out;
        for (qsizetype k = 0; k < columnas.size(); ++k) {
            const QString t = textoComparable(f.value(k));
            out += QString::number(t.size()) + QLatin1Char(':') + t;
        }
        filas_.append(out);
    }
    filas_.sort();
}

bool FilasCargadas::igualA(Recordset rs) const
{
    QStringList leidas;
    if (rs.State())
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
            leidas.append(filaComparable(columnas_, rs));
    leidas.sort();
    return leidas == filas_;
}

bool MismoValor(const QVariant& a, const QVariant& b)
{
    const bool nulaA = !a.isValid() || a.isNull();
    const bool nulaB = !b.isValid() || b.isNull();
    if (nulaA || nulaB)
        return nulaA == nulaB;
    const int dinero = qMetaTypeId<Money>();
    const int ta = a.metaType().id(), tb = b.metaType().id();
    if (ta == dinero || tb == dinero)
        return ta == tb && a.value<Money>() == b.value<Money>();
    if (ta == QMetaType::QDate || tb == QMetaType::QDate)
        return ta == tb && a.toDate() == b.toDate();
    auto entero = [](int t) {
        return t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::LongLong || t == QMetaType::ULongLong ||
               t == QMetaType::Short || t == QMetaType::UShort || t == QMetaType::Bool;
    };
    auto real = [](int t) { return t == QMetaType::Double || t == QMetaType::Float; };
    if (entero(ta) && entero(tb))
        return a.toLongLong() == b.toLongLong();
    if ((entero(ta) || real(ta)) && (entero(tb) || real(tb)))
        return a.toDouble() == b.toDouble();
    if (ta == QMetaType::QString && tb == QMetaType::QString)
        return a.toString() == b.toString();
    return ta == tb && a == b;
}

Recordset LeeParaCambiar(Connection& con, const QString& select, const QVariantList& params)
{
    if (!con.inTransaction())
        throw DbError(QStringLiteral("Una revisión antes de grabar debe hacerse dentro de la transacción del cambio."));
    // A standby takes no lock (no transaction of it can write), and nothing
    // read there can change but by what it replays: it is read as it stands.
    // Anywhere else the row is locked, even where the session's default has
    // turned read-only since this transaction began (the administrator's
    // reload of the server's settings): the transaction itself still writes.
    const bool bloquea = !con.isSqlite() && !con.enRecuperacion();
    return con.Execute(bloquea ? select + QStringLiteral(" for update") : select, params);
}

namespace {

// The rows of `tabla` by key, read for the change (LeeParaCambiar). Only
// names of the program's own enter the text; the values are bound.
Recordset leePorClave(Connection& con, const QString& tabla, const QStringList& columnas, const QStringList& clave,
                      const QVariantList& valores)
{
    QStringList donde;
    QVariantList params;
    for (qsizetype i = 0; i < clave.size(); ++i) {
        const QVariant v = valores.value(i);
        if (!v.isValid() || v.isNull()) {
            donde << clave.at(i) + QStringLiteral(" is null");
        } else {
            donde << clave.at(i) + QStringLiteral(" = ?");
            params << v;
        }
    }
    QString sql = QStringLiteral("select ") + columnas.join(QStringLiteral(", ")) + QStringLiteral(" from ") + tabla;
    if (!donde.isEmpty())
        sql += QStringLiteral(" where ") + donde.join(QStringLiteral(" and "));
    return LeeParaCambiar(con, sql, params);
}

} // namespace

EstadoFila RevisaFila(Connection& con, const QString& tabla, const QStringList& clave, const QVariantList& valores,
                      const FilaCargada& cargada)
{
    if (cargada.vacia())
        return EstadoFila::Modificada;
    const Recordset rs = leePorClave(con, tabla, cargada.columnas(), clave, valores);
    if (rs.isEOF())
        return EstadoFila::YaNoExiste;
    return cargada.igualA(rs) ? EstadoFila::SinCambios : EstadoFila::Modificada;
}

EstadoFila RevisaFilas(Connection& con, const QString& tabla, const QStringList& clave, const QVariantList& valores,
                       const FilasCargadas& cargadas)
{
    if (cargadas.columnas().isEmpty())
        return EstadoFila::Modificada;
    return cargadas.igualA(leePorClave(con, tabla, cargadas.columnas(), clave, valores)) ? EstadoFila::SinCambios
                                                                                         : EstadoFila::Modificada;
}

void ExigeFilaComoSeCargo(Connection& con, const QString& tabla, const QStringList& clave, const QVariantList& valores,
                          const FilaCargada& cargada, const QString& modificado, const QString& yaNoExiste)
{
    switch (RevisaFila(con, tabla, clave, valores, cargada)) {
    case EstadoFila::SinCambios: return;
    case EstadoFila::Modificada: throw DbRowChanged(modificado);
    case EstadoFila::YaNoExiste: throw DbRowGone(yaNoExiste);
    }
}

QVariantList BloqueaParaUsar(Connection& con, const QString& tabla, const QString& clave, const QVariantList& valores)
{
    if (!con.inTransaction())
        throw DbError(QStringLiteral("Lo que un cambio usa debe revisarse dentro de la transacción del cambio."));
    // Each value once, in the order given. A set: a batch of a million
    // lines over a thousand accounts would otherwise spend seconds here,
    // its transaction open and idle.
    QVariantList unicos;
    QSet<QString> vistos;
    for (const QVariant& v : valores) {
        const QString texto = v.toString();
        if (vistos.contains(texto))
            continue;
        vistos.insert(texto);
        unicos << v;
    }
    // A few statements for all of them rather than one a value: a save's
    // accounts cost one round trip to a server. Only names of the program's
    // own enter the text; the values are bound.
    constexpr qsizetype kPorSentencia = 500;
    QSet<QString> hallados;
    for (qsizetype desde = 0; desde < unicos.size(); desde += kPorSentencia) {
        const QVariantList tramo = unicos.mid(desde, kPorSentencia);
        QStringList marcas;
        for (qsizetype i = 0; i < tramo.size(); ++i)
            marcas << QStringLiteral("?");
        const QString sql = QStringLiteral("select ") + clave + QStringLiteral(" from ") + tabla +
                            QStringLiteral(" where ") + clave + QStringLiteral(" in (") +
                            marcas.join(QStringLiteral(", ")) + QLatin1Char(')') +
                            (con.isSqlite() ? QString() : QStringLiteral(" for share"));
        for (Recordset rs = con.Execute(sql, tramo); !rs.isEOF(); rs.MoveNext())
            hallados.insert(rs.value(0).toString());
    }
    QVariantList faltan;
    for (const QVariant& v : unicos)
        if (!hallados.contains(v.toString()))
            faltan << v;
    return faltan;
}

QString Terminacion(Genero genero)
{
    switch (genero) {
    case Genero::Masculino: return QStringLiteral("o");
    case Genero::Femenino: return QStringLiteral("a");
    case Genero::MasculinoPlural: return QStringLiteral("os");
    case Genero::FemeninoPlural: return QStringLiteral("as");
    }
    return QStringLiteral("o");
}

QString ModificadoEnOtraEstacion(const QString& registro, Genero genero)
{
    return QStringLiteral("%1 %2 modificad%3 en otra estación de trabajo después de cargarl%3; vuélval%3 a cargar.")
        .arg(registro, EnNumero(genero, "fue", "fueron"), Terminacion(genero));
}

QString EliminadoEnOtraEstacion(const QString& registro, Genero genero)
{
    return QStringLiteral("%1 ya no %2; %3 eliminad%4 en otra estación de trabajo.")
        .arg(registro, EnNumero(genero, "existe", "existen"), EnNumero(genero, "fue", "fueron"), Terminacion(genero));
}

const QString kRegistroYaNoExiste = EliminadoEnOtraEstacion(QStringLiteral("El registro"), Genero::Masculino);
