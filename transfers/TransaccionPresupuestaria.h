#pragma once
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class Connection;

// What the counterpart dialog (frmTrPresEg) shows of one budget cheque
// payment: the movements of type 'CK' with that cheque number and date, and
// their expense lines. Nothing here writes.
namespace TransaccionPresupuestaria {

struct Linea {
    QString cuentaEgreso;          // CtaEgreso
    QString descripcion;           // its CatalogoEgreso.Descripcion, "" without
    std::optional<Money> valor;    // AmpliaPresEg
    std::optional<double> tasa;    // TasaCambioMovPresEg
};

struct Movimiento {
    bool encontrado = false;   // a movement matched
    // The first movement's header.
    QDate fecha;
    QString detalle;           // DetalleMovPresEg
    QString tipo;              // TipoMovPresEg
    QString numero;            // ActaMovPresEg
    QString referencia;        // DocRefMovPresEg
    QVector<Linea> lineas;     // of every movement, movement by movement
    int lineasDelUltimo = 0;   // how many lines the last movement read has
};

// The 'CK' movements whose cheque number (without trailing blanks) and date
// are those given, by key, with their lines. Database errors reach the
// caller.
Movimiento Lee(Connection& con, const QString& cheque, const QDate& fecha);

// The description of an expense budget code in CatalogoEgreso, or "".
QString DescripcionCuentaEgreso(Connection& con, const QString& codigo);

// The amounts as the dialog shows them ("#,##0.00") and their total, the
// amount handed back: each line at two decimals, a line without amount 0.
QString Valor(const Linea& linea);
QString Tasa(const Linea& linea);
Money Total(const QVector<Linea>& lineas);

} // namespace TransaccionPresupuestaria
