#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QString>
#include <memory>

// The data environment: the module's three connections and its named
// commands, each with the one shared recordset that holds its result.
//
// A command is run by closing its recordset when it is open and then calling
// the command with its parameters in order; running it while its recordset is
// open fails. A recordset may also be reopened on SQL of the caller's own
// (it then runs on its command's connection); whoever reopened it last owns
// its contents.
//
// The list of commands: name, connection, kind (T table, Q query, A action,
// S parent/child).
#define DECONTA_COMMANDS(X) \
    X(TablaDocumento) X(TablaParametro) X(TablaCatalogo) X(VistaTipoCuenta) X(BusqueCatalogo) \
    X(TablaTipoCuenta) X(TablaPartida) X(TablaTransac) X(BusqueTransac) X(BorreTransac) \
    X(VistaCatalogo) X(VistaPartidas) X(cmdDelTransac) X(UpdateCatalogo) X(ClearMovMenCat) \
    X(BalanceComprob) X(PartidaNoPosteada) X(TablaCierre) X(VistaCatTipo) X(VistaTransCta) \
    X(VistaMayorMesCerrado) X(cmdVistaTemp1) X(VistaMayorMesActual) X(CuentaMayor) X(NotasEstados) \
    X(EstResultadoMes) X(EstResultadoAcum) X(TablaParametroCont) X(TablaTrPresup) X(BalGeneral) \
    X(cmdAuxiliares) X(cmdPartida) X(cmdRevMay) X(PartidaEncabezado) X(PartidaDetalle) \
    X(ParametroCont) X(Moneda) X(TasaCambio) X(VistaPartida2) X(ParamTarvo) \
    X(VLibroDiario) X(Catalogo) X(Bitacora) X(Proyectos) X(VLibroP) X(VLibroP2)

class DeConta {
public:
    static DeConta& instance();

    Connection ConConta{QStringLiteral("ConConta")};
    Connection ContaCon{QStringLiteral("ContaCon")};
    Connection ConBit{QStringLiteral("ConBit")};

    // Points the two accounting connections and the audit connection at
    // their data sources; closes every connection and recordset first.
    void configure(const DataSource& accounting, const DataSource& audit);
    // Closes every recordset and connection.
    void reset();

    // Runs a command by name with its parameters in order.
    void run(const QString& command, const QVariantList& params = {});
    // The command's shared recordset.
    Recordset& rs(const QString& command);
    bool hasCommand(const QString& command) const;
    QStringList commandNames() const;

#define DECONTA_DECLARE(name) \
    void name(const QVariantList& params = {}) { run(QStringLiteral(#name), params); } \
    Recordset& rs##name() { return rs(QStringLiteral(#name)); }
    DECONTA_COMMANDS(DECONTA_DECLARE)
#undef DECONTA_DECLARE

    struct Command;

private:
    DeConta();
    Connection* connectionFor(const Command& c);
    QHash<QString, Recordset> recordsets_;
};

inline DeConta& deConta() { return DeConta::instance(); }
