#include "Schema.h"

#include "ModConta.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <functional>
#include <vector>

namespace {

enum class T {
    Code,     // text of a code: byte-wise order on both engines
    Text,     // text (width 0: unbounded)
    Money,    // exact money, four decimals
    Date,
    DateTime,
    Int,
    BigInt,   // 64-bit: keys handed out by a counter
    Small,
    Flag,     // 0 or 1
    Number,   // non-money decimal (rates, quantities)
    Identity  // generated integer key
};

struct Col {
    const char* name;
    T type;
    int width = 0;
    const char* extra = "";   // NOT NULL, DEFAULT, CHECK ...
};

struct Table {
    const char* name;
    std::vector<Col> cols;
    const char* primaryKey = nullptr;        // column list
    std::vector<const char*> indexes = {};    // "name(columns)"
};

const char* kZero = "NOT NULL DEFAULT 0";

// Accounting database: the module's own tables and the suite's tables it
// reads or writes (only the columns this module uses, plus keys).
const std::vector<Table>& accounting()
{
    static const std::vector<Table> t = {
        {"ParametroCont", {
            {"FechaCierreAnual", T::Date}, {"MesActivoInicio", T::Date}, {"MesActivoFin", T::Date},
            {"TipoNumPartidas", T::Text, 1}, {"SeqPartidaActual", T::Int, 0, kZero},
            {"NombreEmpresa", T::Text, 60}, {"RtnEmpresa", T::Text, 15},
            {"CtaResultadoPeriodo", T::Code, 20}, {"CtaResultadoNeto", T::Code, 20},
            {"InicioSistema", T::Date}, {"NumPartidaActual", T::Int},
            {"MesActivoInicioPres", T::Date}, {"MesActivoFinPres", T::Date},
            {"CtaContableCaja", T::Code, 20}, {"DiaProcesoTes", T::Date},
            {"AfectaPresIng", T::Small}, {"AfectaPresEg", T::Small}, {"ReciboTes", T::Int},
            {"UltNumCheque", T::Int}, {"UltNumOC", T::Int}, {"UltNumOP", T::Int},
            {"MonedaNominal", T::Text, 1}, {"NombreDepartamento", T::Text, 60},
            {"ModeloBalance", T::Small}, {"YearPresup", T::Small}, {"ModuloEnUso", T::Int},
            {"ContaUpdateFromPresu", T::Small}, {"UltNumFact", T::Int}, {"UltNumRec", T::Int},
            {"UltNumAbonado", T::Int}, {"CtaCaja", T::Text, 3}, {"CtaBanco", T::Text, 3}}},
        {"Catalogo", {
            {"CtaContable", T::Code, 20, "NOT NULL"}, {"CtaMayor", T::Code, 20}, {"NombreCta", T::Text, 50},
            {"FechaCreada", T::Date}, {"Operable", T::Flag, 0, "NOT NULL DEFAULT 0 CHECK (Operable IN (0,1))"},
            {"TipoCta", T::Small}, {"NivelCuenta", T::Small, 0, kZero},
            {"DebitoMensual", T::Money, 0, kZero}, {"CreditoMensual", T::Money, 0, kZero},
            {"DebitoAcumulado", T::Money, 0, kZero}, {"CreditoAcumulado", T::Money, 0, kZero},
            {"Saldo", T::Money}, {"SaldoAnterior", T::Money}, {"Prestamo", T::Int, 0, "DEFAULT 0"},
            {"CtaBanco", T::Code, 20}, {"TpoBanco", T::Int}},
         "CtaContable", {"ix_catalogo_mayor(CtaMayor)", "ix_catalogo_banco(CtaBanco)"}},
        {"Documento", {
            {"CodigoDoc", T::Code, 2, "NOT NULL"}, {"NombreDoc", T::Text, 30}, {"TipoMovDoc", T::Text, 1}},
         "CodigoDoc"},
        {"TipoCuenta", {
            {"CodigoTipoCuenta", T::Code, 2, "NOT NULL"}, {"NombreTipoCuenta", T::Text, 20}, {"TipoCuenta", T::Int}},
         "CodigoTipoCuenta"},
        {"Moneda", {{"CodigoMoneda", T::Code, 1, "NOT NULL"}, {"NombreMoneda", T::Text, 10}}, "CodigoMoneda"},
        {"TasaCambio", {
            {"CodigoMoneda", T::Code, 1, "NOT NULL"}, {"FechaTasaCambio", T::Date, 0, "NOT NULL"},
            {"TasaCambioVenta", T::Number}, {"TasaCambioCompra", T::Number}},
         "CodigoMoneda, FechaTasaCambio"},
        {"Partida", {
            {"PartSequencial", T::Int, 0, "NOT NULL"}, {"NumPartida", T::Int},
            {"TipoDocumento", T::Code, 2, "NOT NULL"}, {"NumDocumento", T::Code, 50},
            {"FechaPartida", T::Date, 0, "NOT NULL"}, {"DescripcionPartida", T::Text, 150},
            {"Posteada", T::Flag, 0, "NOT NULL DEFAULT 0 CHECK (Posteada IN (0,1))"},
            {"PosteadaDesde", T::Text, 2}},
         "PartSequencial", {"ix_partida_fecha(FechaPartida)", "ix_partida_doc(TipoDocumento, NumDocumento)"}},
        {"Transaccion", {
            {"PartSequencial", T::Int, 0, "NOT NULL"}, {"CtaContable", T::Code, 20, "NOT NULL"},
            {"Debito", T::Money, 0, kZero}, {"Credito", T::Money, 0, kZero}},
         nullptr, {"ix_transaccion_part(PartSequencial)", "ix_transaccion_cta(CtaContable)"}},
        {"Cierre", {
            {"CtaContable", T::Code, 20}, {"MesCerrado", T::Date}, {"Debito", T::Money}, {"Credito", T::Money},
            {"SaldoDebe", T::Money}, {"SaldoHaber", T::Money}},
         nullptr, {"ix_cierre_mes(MesCerrado, CtaContable)"}},
        {"Temp1", {
            {"PartSequencial", T::Int}, {"NumPartida", T::Int}, {"TipoDocumento", T::Code, 2},
            {"NumDocumento", T::Code, 50}, {"DescripcionPartida", T::Text, 150}, {"FechaPartida", T::Date},
            {"Debitos", T::Money}, {"Creditos", T::Money}}},
        {"CCH_Generales", {
            {"IdGenerales", T::Identity}, {"Fecha", T::Date, 0, "NOT NULL"}, {"Hora", T::Text, 20},
            {"Responsable", T::Text, 100}, {"IdResponsable", T::Text, 14}, {"NombreEmpleado", T::Text, 100},
            {"IdEmpleado", T::Text, 14}, {"Testigos", T::Text}, {"CodUsuario", T::Text, 20},
            {"Disponibilidad", T::Money}}},
        {"CCH_Billetes", {
            {"Cantidad", T::Int}, {"Denominacion", T::Money}, {"IdGeneralesB", T::Int}},
         nullptr, {"ix_cch_billetes(IdGeneralesB)"}},
        {"CCH_Gastos", {
            {"Fecha", T::Date}, {"Factura", T::Text, 50}, {"DescGasto", T::Text, 200}, {"Valor", T::Money},
            {"IdGeneralesCH", T::Int}},
         nullptr, {"ix_cch_gastos(IdGeneralesCH)"}},
        {"CTrl_FinGenerales", {
            {"IdGenerales", T::Identity}, {"NoPrestamo", T::Code, 30}, {"Entidad", T::Text},
            {"NoActa", T::Text, 30}, {"NoDictamen", T::Text, 30}, {"NoConvenio", T::Text, 30},
            {"Inicio", T::Date}, {"Final", T::Date}, {"Plazo", T::Int}, {"Tasa", T::Number},
            {"MontoFin", T::Money}, {"MontoDes", T::Money}, {"UsoFin", T::Text}}},
        {"CTrl_FinInt", {{"IdInt", T::Identity}, {"CtaEgreso", T::Code, 20}}},
        {"Inventario", {
            {"IdInv", T::Identity}, {"NoInv", T::Code, 30}, {"Descripcion", T::Text, 100},
            {"Cantidad", T::Number}, {"ValorUnitario", T::Money}, {"AsignadoA", T::Text, 100},
            {"Cargo", T::Text, 100}, {"Ubicacion", T::Text, 100}, {"Anio", T::Int}, {"Tipo", T::Int}}},
        {"Parametro", {
            {"CodMuni", T::Code, 6}, {"NombreMuni", T::Text, 100}, {"NombreDepto", T::Text, 100}}},
        {"Usuario", {
            {"UsuarioCod", T::Code, 20, "NOT NULL"}, {"UsuarioPass", T::Text, 50}, {"UsuarioEstado", T::Int, 0, kZero}},
         "UsuarioCod"},
        {"UsuarioModulo", {
            {"UsuarioCod", T::Code, 20, "NOT NULL"}, {"ModuloCod", T::Code, 2, "NOT NULL"}, {"UMLevel", T::Small}},
         "UsuarioCod, ModuloCod"},
        {"Recibo", {
            {"NumRecibo", T::Int, 0, "NOT NULL"}, {"FechaRecibo", T::Date}, {"DescRecibo", T::Text, 200},
            {"CtaBanco", T::Code, 20}, {"ReciboAnulado", T::Small, 0, kZero}, {"SentToCont", T::Small, 0, kZero}},
         "NumRecibo", {"ix_recibo_fecha(FechaRecibo)"}},
        {"ReciboDet", {
            {"NumRecibo", T::Int, 0, "NOT NULL"}, {"CtaIngreso", T::Code, 20}, {"ValorUnitReciboDet", T::Money},
            {"Recargo", T::Money}, {"Interes", T::Money}},
         nullptr, {"ix_recibodet_recibo(NumRecibo)"}},
        {"CuentaIngreso", {
            {"CtaIngreso", T::Code, 20, "NOT NULL"}, {"CtaContable", T::Code, 20}, {"Tipo", T::Int}},
         "CtaIngreso"},
        {"CuentaIngreso_A", {{"CtaIngreso", T::Code, 20}, {"Tipo", T::Int}}},
        {"SystemParam", {
            {"CtaIngresoRecargoImp", T::Code, 20}, {"CtaIngresoRecargoServ", T::Code, 20},
            {"CtaIngresoIntImp", T::Code, 20}, {"CtaIngresoIntServ", T::Code, 20}}},
        {"MovPresEgEnc", {
            {"SeqMovPresEg", T::Int, 0, "NOT NULL"}, {"FechaMovPresEg", T::Date}, {"ActaMovPresEg", T::Code, 50},
            {"TipoMovPresEg", T::Code, 2}, {"DocRefMovPresEg", T::Text, 50}, {"DetalleMovPresEg", T::Text, 250},
            {"CtaBanco", T::Code, 20}, {"SentToCont", T::Small, 0, kZero}, {"NoPrestamo", T::Code, 30}},
         "SeqMovPresEg", {"ix_movpresegenc_fecha(FechaMovPresEg)"}},
        {"MovPresEgDet", {
            {"SeqMovPresEg", T::Int, 0, "NOT NULL"}, {"CtaEgreso", T::Code, 30}, {"AmpliaPresEg", T::Money},
            {"TasaCambioMovPresEg", T::Number}},
         nullptr, {"ix_movpresegdet_seq(SeqMovPresEg)"}},
        {"CatalogoEgreso", {
            {"CtaEgreso", T::Code, 30, "NOT NULL"}, {"CtaContable", T::Code, 20}, {"CtaContableCred", T::Code, 20},
            {"Descripcion", T::Text, 200}, {"CtaEgresoMayor", T::Code, 30}, {"Disponible", T::Money},
            {"Ejecutado", T::Money}, {"DisponibleMes", T::Money}, {"EjecutadoMes", T::Money},
            {"ComprometidoMes", T::Money}},
         "CtaEgreso"},
        {"CatalogoIngreso", {
            {"CtaIngreso", T::Code, 20, "NOT NULL"}, {"Descripcion", T::Text, 200}, {"CtaContable", T::Code, 20},
            {"CtaIngresoMayor", T::Code, 20}, {"IngReal", T::Money}, {"IngRealAcum", T::Money},
            {"IngProyectado", T::Money}, {"IngProyectadoMes", T::Money}, {"Ampliacion", T::Money},
            {"AmpliacionMes", T::Money}, {"Disminucion", T::Money}, {"DisminucionMes", T::Money}},
         "CtaIngreso"},
        {"CierrePresIng", {
            {"CtaIngreso", T::Code, 20}, {"MesCerrado", T::Date}, {"IngReal", T::Money}, {"IngRealAcum", T::Money},
            {"IngProyectado", T::Money}, {"IngProyectadoMes", T::Money}, {"Ampliacion", T::Money},
            {"AmpliacionMes", T::Money}, {"Disminucion", T::Money}, {"DisminucionMes", T::Money}}},
        {"Proyectos", {
            {"IdProy", T::Identity}, {"CtaEgreso", T::Code, 30}, {"Proyecto", T::Text, 200}, {"Anio", T::Int},
            {"TpoMod", T::Int}},
         nullptr, {"ix_proyectos_cta(CtaEgreso)"}},
        // Read by the main window only to see that it is there.
        {"ParamTarvo", {{"Valor", T::Text, 50}}},
        {"TrPresup", {{"CtaEgreso", T::Code, 30}, {"Valor", T::Money}}},
    };
    return t;
}

// Tables added by version 2 of the accounting database.
const std::vector<Table>& accountingV2()
{
    static const std::vector<Table> t = {
        // The audit row of a change, written in the change's own transaction
        // and removed once it has reached Bitacora on the audit database: a
        // change is never committed without its audit row.
        {"BitacoraPendiente", {
            {"IdPendiente", T::Identity}, {"CodModulo", T::Code, 2}, {"Usuario", T::Text, 20},
            {"CodAccion", T::Int}, {"DirIp", T::Text, 50}, {"Computadora", T::Text, 100},
            {"NoDoc", T::Text, 50}, {"TipoDoc", T::Text, 1}, {"ValorActual", T::Money},
            {"ValorAnterior", T::Money}, {"FechaRegistro", T::Text, 30}}},
    };
    return t;
}

// Tables added by version 3 of the accounting database.
const std::vector<Table>& accountingV3()
{
    static const std::vector<Table> t = {
        // What the posting of each opening entry added to the accumulated
        // totals of each account (the line's own account and every account
        // above it), for as long as that posting stands in the chart: it
        // goes when the entry's posting is taken back and when the reversal
        // of closings empties the chart.
        {"AperturaPosteada", {
            {"PartSequencial", T::BigInt, 0, "NOT NULL"}, {"CtaContable", T::Code, 20, "NOT NULL"},
            {"Debito", T::Money, 0, kZero}, {"Credito", T::Money, 0, kZero}},
         "PartSequencial, CtaContable"},
    };
    return t;
}

// Columns added by later versions at the end of tables of version 1.
struct Agregada {
    const char* table;
    Col col;
};
// Version 4: every line of an entry numbered in the order it was written,
// which is the order it was typed in.
const Agregada kLineaNumerada = {"Transaccion", {"IdTransaccion", T::Identity}};
const Agregada kAgregadas[] = {kLineaNumerada};

const Table& tablaV1(const char* name)
{
    for (const Table& t : accounting())
        if (qstrcmp(t.name, name) == 0)
            return t;
    throw DbError(QStringLiteral("No existe la tabla %1 en el esquema.").arg(QLatin1String(name)));
}

// Columns that hold a key handed out by ParametroCont.SeqPartidaActual, and
// the counter itself: 64-bit from version 2 on.
const struct { const char* table; const char* column; } kLlavesDeContador[] = {
    {"ParametroCont", "SeqPartidaActual"},
    {"Partida", "PartSequencial"},
    {"Transaccion", "PartSequencial"},
    {"Temp1", "PartSequencial"},
};

const std::vector<Table>& audit()
{
    static const std::vector<Table> t = {
        {"Bitacora", {
            {"IdBitacora", T::Identity}, {"CodModulo", T::Code, 2}, {"Usuario", T::Text, 20},
            {"CodAccion", T::Int}, {"DirIp", T::Text, 50}, {"Computadora", T::Text, 100},
            {"NoDoc", T::Text, 50}, {"TipoDoc", T::Text, 1}, {"ValorActual", T::Money},
            {"ValorAnterior", T::Money}, {"FechaRegistro", T::DateTime, 0, "DEFAULT CURRENT_TIMESTAMP"}}},
    };
    return t;
}

QString columnType(const Col& c, bool sqlite)
{
    switch (c.type) {
    case T::Code:
        return sqlite ? QStringLiteral("TEXT")
                      : (c.width ? QStringLiteral("VARCHAR(%1) COLLATE \"C\"").arg(c.width) : QStringLiteral("TEXT COLLATE \"C\""));
    case T::Text:
        return sqlite || !c.width ? QStringLiteral("TEXT") : QStringLiteral("VARCHAR(%1)").arg(c.width);
    case T::Money: return sqlite ? QStringLiteral("REAL") : QStringLiteral("NUMERIC(19,4)");
    case T::Date: return QStringLiteral("DATE");
    case T::DateTime: return sqlite ? QStringLiteral("DATETIME") : QStringLiteral("TIMESTAMP");
    case T::Int: return QStringLiteral("INTEGER");
    case T::BigInt: return sqlite ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
    case T::Small: return sqlite ? QStringLiteral("INTEGER") : QStringLiteral("SMALLINT");
    case T::Flag: return sqlite ? QStringLiteral("INTEGER") : QStringLiteral("SMALLINT");
    case T::Number: return sqlite ? QStringLiteral("NUMERIC") : QStringLiteral("NUMERIC(18,6)");
    case T::Identity:
        return sqlite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                      : QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    }
    return QString();
}

QStringList createStatements(const Table& t, bool sqlite)
{
    QStringList cols;
    for (const Col& c : t.cols) {
        QString line = QStringLiteral("%1 %2").arg(QLatin1String(c.name), columnType(c, sqlite));
        if (*c.extra)
            line += ' ' + QLatin1String(c.extra);
        cols << line;
    }
    if (t.primaryKey)
        cols << QStringLiteral("PRIMARY KEY (%1)").arg(QLatin1String(t.primaryKey));
    QStringList out;
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n  %2\n)").arg(QLatin1String(t.name), cols.join(",\n  "));
    for (const char* ix : t.indexes) {
        const QString indexColumns = QLatin1String(ix);
        const QString name = indexColumns.section('(', 0, 0);
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3")
                   .arg(name, QLatin1String(t.name), indexColumns.section('(', 1));
    }
    return out;
}

const char* kVersionTable = "VelkoEsquema";

bool tableExists(Connection& c, const QString& table)
{
    if (c.isSqlite())
        return c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"),
                        {table}).toInt() > 0;
    return c.scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                   "WHERE table_schema = current_schema() AND table_name = lower(?)"),
                    {table}).toInt() > 0;
}

bool columnExists(Connection& c, const QString& table, const QString& column)
{
    if (c.isSqlite())
        return c.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE lower(name) = lower(?)"),
                        {table, column}).toInt() > 0;
    return c.scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_schema = "
                                   "current_schema() AND table_name = lower(?) AND column_name = lower(?)"),
                    {table, column}).toInt() > 0;
}

// Adds a generated key at the end of a table that may hold rows, the rows
// numbered in the order the table holds them. SQLite adds no key column to
// a table: the table is made again with it and its rows copied by their
// row numbers, which follow the order they were written in.
void agregaLlave(Connection& c, const Agregada& a)
{
    const Table& antes = tablaV1(a.table);
    if (columnExists(c, QLatin1String(antes.name), QLatin1String(a.col.name)))
        return;
    if (!c.isSqlite()) {
        c.ExecuteAction(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(QLatin1String(antes.name), QLatin1String(a.col.name), columnType(a.col, false)));
        return;
    }
    Table nueva = antes;
    const QString nombreNueva = QLatin1String(antes.name) + QStringLiteral("Nueva");
    const QByteArray nombre = nombreNueva.toLatin1();
    nueva.name = nombre.constData();
    nueva.cols.push_back(a.col);
    nueva.indexes.clear();
    QStringList columnas;
    for (const Col& col : antes.cols)
        columnas << QLatin1String(col.name);
    for (const QString& sql : createStatements(nueva, true))
        c.ExecuteAction(sql);
    c.ExecuteAction(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %2, rowid FROM %4 ORDER BY rowid")
                        .arg(nombreNueva, columnas.join(QStringLiteral(", ")), QLatin1String(a.col.name),
                             QLatin1String(antes.name)));
    c.ExecuteAction(QStringLiteral("DROP TABLE %1").arg(QLatin1String(antes.name)));
    c.ExecuteAction(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(nombreNueva, QLatin1String(antes.name)));
    // The indexes went with the old table.
    for (const QString& sql : createStatements(antes, true))
        c.ExecuteAction(sql);
}

// A step may leave a notice for whoever runs the upgrade (in Spanish).
using Step = std::function<void(Connection&, QStringList& avisos)>;

// Migration steps: step i takes a database from version i to version i + 1.
// New versions are added at the end; existing steps never change.
std::vector<Step> accountingSteps()
{
    return {
        [](Connection& c, QStringList&) {
            for (const Table& t : accounting())
                for (const QString& sql : createStatements(t, c.isSqlite()))
                    c.ExecuteAction(sql);
        },
        // Version 2: counter-issued keys in 64 bits (SQLite's INTEGER already
        // is) and the table of audit rows not yet delivered.
        [](Connection& c, QStringList&) {
            if (!c.isSqlite())
                for (const auto& k : kLlavesDeContador)
                    c.ExecuteAction(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE BIGINT")
                                        .arg(QLatin1String(k.table), QLatin1String(k.column)));
            for (const Table& t : accountingV2())
                for (const QString& sql : createStatements(t, c.isSqlite()))
                    c.ExecuteAction(sql);
        },
        // Version 3: the record of each opening entry's posting, filled for
        // the postings an older program left in the chart; the entries whose
        // standing the chart cannot tell are named to the administrator.
        [](Connection& c, QStringList& avisos) {
            for (const Table& t : accountingV3())
                for (const QString& sql : createStatements(t, c.isSqlite()))
                    c.ExecuteAction(sql);
            if (const QString aviso = ModConta::RegistraAperturasVigentes(c); !aviso.isEmpty())
                avisos << aviso;
        },
        // Version 4: the lines of an entry read back in the order they were
        // written; the lines already stored keep the order the table holds
        // them in.
        [](Connection& c, QStringList&) { agregaLlave(c, kLineaNumerada); },
    };
}

std::vector<Step> auditSteps()
{
    return {
        [](Connection& c, QStringList&) {
            for (const Table& t : audit())
                for (const QString& sql : createStatements(t, c.isSqlite()))
                    c.ExecuteAction(sql);
        },
    };
}

// The keys of the PostgreSQL advisory locks that make the upgrades of one
// database run one after the other.
constexpr qint64 kCerrojoContable = 0x56454c4b4f000001;
constexpr qint64 kCerrojoBitacora = 0x56454c4b4f000002;

// The version table's name is this file's constant; the version is bound.
// Two workstations starting a new program on one PostgreSQL database at the
// same moment would both find the old version and both upgrade, one then
// failing on what the other created: the lock, held to the end of the
// transaction, makes the second wait and then find the work done. SQLite's
// transactions begin with the write lock already.
void migrate(Connection& c, const std::vector<Step>& steps, qint64 cerrojo, QStringList* avisos)
{
    QStringList dichos;
    runInTransaction(c, [&] {
        if (!c.isSqlite())
            c.Execute(QStringLiteral("select pg_advisory_xact_lock(?)"), {cerrojo});
        c.ExecuteAction(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Version INTEGER NOT NULL)").arg(QLatin1String(kVersionTable)));
        QVariant v = c.scalar(QStringLiteral("SELECT max(Version) FROM %1").arg(QLatin1String(kVersionTable)));
        int version = v.isNull() ? 0 : v.toInt();
        if (version > int(steps.size()))
            throw DbError(QStringLiteral("La base de datos es de una versión más nueva (%1) que este programa (%2).")
                              .arg(version).arg(steps.size()));
        const int from = version;
        for (; version < int(steps.size()); ++version)
            steps[version](c, dichos);
        if (from == 0)
            c.ExecuteAction(QStringLiteral("INSERT INTO %1 (Version) VALUES (?)").arg(QLatin1String(kVersionTable)), {version});
        else if (from != version)
            c.ExecuteAction(QStringLiteral("UPDATE %1 SET Version = ?").arg(QLatin1String(kVersionTable)), {version});
    });
    if (avisos)
        *avisos << dichos;
}

QStringList names(const std::vector<Table>& tables)
{
    QStringList out;
    for (const Table& t : tables)
        out << QLatin1String(t.name);
    return out;
}

} // namespace

namespace Schema {

int currentVersion() { return int(accountingSteps().size()); }
int auditVersion() { return int(auditSteps().size()); }

int installedVersion(Connection& c)
{
    if (!tableExists(c, QLatin1String(kVersionTable)))
        return 0;
    const QVariant v = c.scalar(QStringLiteral("SELECT max(Version) FROM %1").arg(QLatin1String(kVersionTable)));
    return v.isNull() ? 0 : v.toInt();
}

void ensureAccounting(Connection& c, QStringList* avisos) { migrate(c, accountingSteps(), kCerrojoContable, avisos); }
void ensureAudit(Connection& c) { migrate(c, auditSteps(), kCerrojoBitacora, nullptr); }

QStringList accountingTables() { return names(accounting()) + names(accountingV2()) + names(accountingV3()); }
QStringList auditTables() { return names(audit()); }

QStringList columns(const QString& table)
{
    for (const auto* list : {&accounting(), &accountingV2(), &accountingV3(), &audit()})
        for (const Table& t : *list)
            if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
                QStringList out;
                for (const Col& c : t.cols)
                    out << QLatin1String(c.name);
                for (const Agregada& a : kAgregadas)
                    if (qstrcmp(a.table, t.name) == 0)
                        out << QLatin1String(a.col.name);
                return out;
            }
    return {};
}

void registerColumnTypes()
{
    for (const auto* list : {&accounting(), &accountingV2(), &accountingV3(), &audit()})
        for (const Table& t : *list)
            for (const Col& c : t.cols)
                if (c.type == T::Date)
                    DbColumnTypes::registerDateColumn(QLatin1String(c.name));
                else if (c.type == T::Number)
                    DbColumnTypes::registerPlainDecimalColumn(QLatin1String(c.name));
}

} // namespace Schema
