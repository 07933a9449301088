#pragma once
// The connection keywords of libpq for a data source, for the connections
// the database layer opens through libpq itself (beside the driver's own).
// Private to the database layer.
#include "DataSource.h"

#include <QByteArray>
#include <algorithm>
#include <iterator>

struct ClavesLibpq {
    explicit ClavesLibpq(const DataSource& ds)
        : host(ds.host.toUtf8()), port(QByteArray::number(ds.port)), base(ds.database.toUtf8()),
          usuario(ds.user.toUtf8()), clave(ds.password.toUtf8())
    {
        const char* v[] = {host.isEmpty() ? nullptr : host.constData(), port.constData(), base.constData(),
                           usuario.isEmpty() ? nullptr : usuario.constData(),
                           clave.isEmpty() ? nullptr : clave.constData(), "5", nullptr};
        std::copy(std::begin(v), std::end(v), valores);
    }
    QByteArray host, port, base, usuario, clave;
    const char* claves[7] = {"host", "port", "dbname", "user", "password", "connect_timeout", nullptr};
    const char* valores[7] = {};
};
