#include "FilaCargada.h"

#include "Connection.h"
#include "Money.h"

#include <QDate>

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
    return con.Execute(con.isSqlite() ? select : select + QStringLiteral(" for update"), params);
}

EstadoFila RevisaFila(Connection& con, const QString& tabla, const QStringList& clave, const QVariantList& valores,
                      const FilaCargada& cargada)
{
    if (cargada.vacia())
        return EstadoFila::Modificada;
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
    // Only names of the program's own enter the text; the values are bound.
    QString sql = QStringLiteral("select ") + cargada.columnas().join(QStringLiteral(", ")) + QStringLiteral(" from ") +
                  tabla;
    if (!donde.isEmpty())
        sql += QStringLiteral(" where ") + donde.join(QStringLiteral(" and "));
    const Recordset rs = LeeParaCambiar(con, sql, params);
    if (rs.isEOF())
        return EstadoFila::YaNoExiste;
    return cargada.igualA(rs) ? EstadoFila::SinCambios : EstadoFila::Modificada;
}

QString ModificadoEnOtraEstacion(const QString& registro, Genero genero)
{
    const char* fue = "fue";
    const char* terminacion = "o";
    switch (genero) {
    case Genero::Masculino: break;
    case Genero::Femenino: terminacion = "a"; break;
    case Genero::MasculinoPlural: fue = "fueron"; terminacion = "os"; break;
    case Genero::FemeninoPlural: fue = "fueron"; terminacion = "as"; break;
    }
    const QString t = QLatin1String(terminacion);
    return QStringLiteral("%1 %2 modificad%3 en otra estación de trabajo después de cargarl%3; vuélval%3 a cargar.")
        .arg(registro, QLatin1String(fue), t);
}
