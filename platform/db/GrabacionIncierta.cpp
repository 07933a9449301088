#include "GrabacionIncierta.h"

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
