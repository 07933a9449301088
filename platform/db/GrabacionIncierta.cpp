#include "GrabacionIncierta.h"

#include "Connection.h"
#include "Recordset.h"

#include <QStringList>

void GrabacionIncierta::anota(GrabacionIncierta* incierta, const QVariant& clave, Busqueda busqueda)
{
    if (incierta)
        incierta->enCurso_ = Nota{clave, std::move(busqueda)};
}

std::optional<QVariant> GrabacionIncierta::busca(Connection& con)
{
    if (!pendiente_)
        return std::nullopt;
    const bool grabada = pendiente_->busqueda(con);
    const QVariant clave = pendiente_->clave;
    if (grabada)
        hecha_ = std::move(pendiente_);
    pendiente_.reset();
    if (!grabada)
        return std::nullopt;
    return clave;
}

void GrabacionIncierta::sinMostrar()
{
    if (hecha_)
        pendiente_ = std::move(hecha_);
    hecha_.reset();
}

GrabacionIncierta::Busqueda AlgunaFila(const QString& tabla, const QString& clave, const QVariantList& llaves)
{
    return [tabla, clave, llaves](Connection& con) {
        if (llaves.isEmpty())
            return false;
        const QString marcas = QStringList(int(llaves.size()), QStringLiteral("?")).join(QStringLiteral(", "));
        return con.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IN (%3)").arg(tabla, clave, marcas), llaves)
                   .toLongLong() > 0;
    };
}

GrabacionIncierta::Busqueda FilasComoQuedaron(const QString& select, const QVariantList& params,
                                              const FilasCargadas& quedaron)
{
    return [select, params, quedaron](Connection& con) { return quedaron.igualA(con.Execute(select, params)); };
}

GrabacionIncierta::Busqueda LlavesComoQuedaron(Connection& con, const QString& tabla, const QString& clave,
                                               const QStringList& columnas, const QVariantList& llaves)
{
    // Nothing written: nothing to store again.
    if (llaves.isEmpty())
        return [](Connection&) { return true; };
    // Only names of the program's own enter the text; the keys are bound.
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                               .arg(columnas.join(QStringLiteral(", ")), tabla, clave,
                                    QStringList(int(llaves.size()), QStringLiteral("?")).join(QStringLiteral(", ")));
    return FilasComoQuedaron(select, llaves, FilasCargadas(con.Execute(select, llaves), columnas));
}

QString QuedoGrabado(const QString& registro, Genero genero)
{
    switch (genero) {
    case Genero::Masculino: return registro + QStringLiteral(" quedó grabado.");
    case Genero::Femenino: return registro + QStringLiteral(" quedó grabada.");
    case Genero::MasculinoPlural: return registro + QStringLiteral(" quedaron grabados.");
    case Genero::FemeninoPlural: return registro + QStringLiteral(" quedaron grabadas.");
    }
    return registro + QStringLiteral(" quedó grabado.");
}

QString GrabadoSinReleer(const QString& quedoGrabado, const QString& motivo)
{
    return quedoGrabado + QStringLiteral(" No se pudo volver a leer de la base de datos: ") + motivo;
}
