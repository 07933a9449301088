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
    pendiente_.reset();
    if (!grabada)
        return std::nullopt;
    return clave;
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
