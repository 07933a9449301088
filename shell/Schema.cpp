#include "Schema.h"

#include "ModConta.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QLocale>
#include <QThread>
#include <functional>
#include <optional>
#include <vector>

namespace {

using Schema::Avance;
using Schema::Resultado;
using Schema::Seguimiento;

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

// Version 5: the mark each save on a server writes inside its transaction,
// by which a window whose answer to that save was lost learns from the book
// itself whether the save stood (GrabacionIncierta). Marks older than any
// window still asks about are deleted at start-up.
const std::vector<Table>& accountingV5()
{
    static const std::vector<Table> t = {
        {"MarcaDeGrabacion", {
            {"Marca", T::Code, 32, "NOT NULL"},
            {"Momento", T::DateTime, 0, "NOT NULL DEFAULT CURRENT_TIMESTAMP"}},
         "Marca"},
    };
    return t;
}

// Version 6: the marks found by their moment, as the start-up's delete of
// the old ones looks for them: it costs the same whatever their number.
const char* const kIndiceMarcas = "ix_marcadegrabacion_momento(Momento)";
constexpr int kMarcasIndexadas = 6;   // the version that has it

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

// Version 2 of the audit database: the audit rows found by their moment,
// which tells them apart, as a delivery looks for a row already there: the
// look costs the same on a table of any age.
const char* const kIndiceBitacora = "ix_bitacora_fecha(FechaRegistro)";
constexpr int kBitacoraIndexada = 2;   // the version that has it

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

// The statement that makes index `ix` ("name(columns)") of table `table`.
QString indexStatement(const char* table, const char* ix)
{
    const QString indexColumns = QLatin1String(ix);
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3")
        .arg(indexColumns.section('(', 0, 0), QLatin1String(table), indexColumns.section('(', 1));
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
    for (const char* ix : t.indexes)
        out << indexStatement(t.name, ix);
    return out;
}

const char* kVersionTable = "VelkoEsquema";

// On a server the tables are looked for in the catalog, which shows every
// table whatever the user's rights on it (information_schema hides those
// the user may not use, and a book whose rights were not given would look
// empty).
bool tableExists(Connection& c, const QString& table)
{
    if (c.isSqlite())
        return c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"),
                        {table}).toInt() > 0;
    return c.scalar(QStringLiteral("SELECT count(*) FROM pg_class t INNER JOIN pg_namespace s ON s.oid = "
                                   "t.relnamespace WHERE s.nspname = current_schema() AND t.relname = lower(?) AND "
                                   "t.relkind IN ('r', 'p')"),
                    {table}).toInt() > 0;
}

bool columnExists(Connection& c, const QString& table, const QString& column)
{
    if (c.isSqlite())
        return c.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE lower(name) = lower(?)"),
                        {table, column}).toInt() > 0;
    return c.scalar(QStringLiteral("SELECT count(*) FROM pg_attribute a INNER JOIN pg_class t ON t.oid = a.attrelid "
                                   "INNER JOIN pg_namespace s ON s.oid = t.relnamespace WHERE s.nspname = "
                                   "current_schema() AND t.relname = lower(?) AND t.relkind IN ('r', 'p') AND "
                                   "a.attname = lower(?) AND a.attnum > 0 AND NOT a.attisdropped"),
                    {table, column}).toInt() > 0;
}

// Whether table `tabla` (this file's name) is there and holds `cuantas` rows
// or more, counted up to that number only, which costs the same on a table
// of any size.
bool cuentaHasta(Connection& c, const QString& tabla, qint64 cuantas)
{
    return tableExists(c, tabla) &&
           c.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT ?) t").arg(tabla), {cuantas})
                   .toLongLong() >= cuantas;
}

// A stop the follower asked for, carried out of the steps to the rollback.
struct Detencion {};

// What the steps of one upgrade tell their follower, and ask it.
class Pasos {
public:
    explicit Pasos(const Seguimiento* s) : s_(s) {}
    bool siguiendo() const { return s_ && s_->avisa; }
    void avisa(const Avance& a) const
    {
        if (siguiendo())
            s_->avisa(a);
    }
    bool sigue() const { return !s_ || !s_->sigue || s_->sigue(); }
    // Throws Detencion once the follower has asked to stop.
    void revisa() const
    {
        if (!sigue())
            throw Detencion{};
    }
    bool autorizaGuardar() const { return !s_ || !s_->autorizaGuardar || s_->autorizaGuardar(); }
    // A stage begins: told, and the last moment to stop before it.
    void etapa(const QString& texto, qint64 hechas = 0, qint64 total = 0) const
    {
        Avance a;
        a.etapa = texto;
        a.hechas = hechas;
        a.total = total;
        avisa(a);
        revisa();
    }

private:
    const Seguimiento* s_;
};

QString cifra(qint64 n) { return QLocale(QLocale::English).toString(n); }

const QString kLineas = QStringLiteral("las líneas de las partidas");

// What the upgrade calls the rows of the tables it may write anew.
QString queGuarda(const char* tabla)
{
    if (qstrcmp(tabla, "Transaccion") == 0)
        return kLineas;
    if (qstrcmp(tabla, "Partida") == 0)
        return QStringLiteral("los encabezados de las partidas");
    return QStringLiteral("la tabla ") + QLatin1String(tabla);
}

// What PostgreSQL's new index takes for each row of a table, about: an
// integer key's index entry with its pointer (20 bytes at 90% fill) and the
// four bytes the row itself grows by.
constexpr qint64 kBytesPorLlave = 24;

// A statement that makes PostgreSQL write table `tabla` anew, its indexes
// with it, in one go: its follower is told what to compare the growth of
// the database's files with (Schema::observa), the table's rows as the
// server estimates them (counted when it has no estimate yet) and the bytes
// the new table and its indexes will take, about: what the old ones take
// and `extraPorLinea` more for each row.
void reescribe(Connection& c, const Pasos& x, const char* tabla, const QString& etapa, qint64 extraPorLinea,
               const QString& sql)
{
    if (x.siguiendo()) {
        Avance a;
        a.etapa = etapa;
        Recordset rs = c.Execute(QStringLiteral(
                                     "select c.reltuples::bigint as Lineas, pg_total_relation_size(c.oid) as Bytes, "
                                     "pg_database_size(current_database()) as Base, pg_backend_pid() as Pid "
                                     "from pg_class c where c.oid = to_regclass(?)"),
                                 {QString::fromLatin1(tabla).toLower()});
        if (!rs.isEOF()) {
            Avance::Reescritura& r = a.reescritura;
            r.lineas = rs.integer(QStringLiteral("Lineas"));
            // Never analysed: -1, or 0 before PostgreSQL 14 (where an empty
            // table, counted, costs nothing).
            if (r.lineas <= 0)
                r.lineas = c.scalar(QStringLiteral("select count(*) from ") + QLatin1String(tabla)).toLongLong();
            r.bytesAntes = rs.integer(QStringLiteral("Base"));
            r.bytesEsperados = rs.integer(QStringLiteral("Bytes")) + r.lineas * extraPorLinea;
            r.backend = int(rs.integer(QStringLiteral("Pid")));
        }
        x.avisa(a);
    }
    x.revisa();
    c.ExecuteAction(sql);
}

// Rows copied by one statement of SQLite's rebuild: a stop waits for one of
// them at the most, and the follower hears of each.
constexpr int kTramo = 50'000;

// Adds a generated key at the end of a table that may hold rows, the rows
// numbered in the order the table holds them. SQLite adds no key column to
// a table: the table is made again with it and its rows copied by their
// row numbers, which follow the order they were written in; the copy goes
// in slices of rows, each told to the follower, all in the upgrade's one
// transaction.
void agregaLlave(Connection& c, const Agregada& a, const Pasos& x)
{
    const Table& antes = tablaV1(a.table);
    if (columnExists(c, QLatin1String(antes.name), QLatin1String(a.col.name)))
        return;
    const QString filas = queGuarda(antes.name);
    if (!c.isSqlite()) {
        reescribe(c, x, antes.name, QStringLiteral("Numerando ") + filas + QStringLiteral("…"), kBytesPorLlave,
                  QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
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
    const qint64 total = x.siguiendo() ? c.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(antes.name)).toLongLong() : 0;
    const QString copia = QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %2, rowid FROM %4 WHERE rowid > ? "
                                         "ORDER BY rowid LIMIT %5")
                              .arg(nombreNueva, columnas.join(QStringLiteral(", ")), QLatin1String(a.col.name),
                                   QLatin1String(antes.name))
                              .arg(kTramo);
    const QString ultima = QStringLiteral("SELECT max(%1) FROM %2").arg(QLatin1String(a.col.name), nombreNueva);
    const QString etapa = QStringLiteral("Copiando ") + filas + QStringLiteral(": %1 de %2.");
    qint64 hechas = 0, desde = 0;
    x.etapa(etapa.arg(cifra(0), cifra(total)), 0, total);
    for (;;) {
        const int n = c.ExecuteAction(copia, {desde});
        hechas += n;
        x.etapa(etapa.arg(cifra(hechas), cifra(std::max(total, hechas))), hechas, std::max(total, hechas));
        if (n < kTramo)
            break;
        desde = c.scalar(ultima).toLongLong();
    }
    c.ExecuteAction(QStringLiteral("DROP TABLE %1").arg(QLatin1String(antes.name)));
    c.ExecuteAction(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(nombreNueva, QLatin1String(antes.name)));
    // The indexes went with the old table.
    const QStringList indices = createStatements(antes, true).mid(1);
    for (int i = 0; i < indices.size(); ++i) {
        x.etapa(QStringLiteral("Creando los índices de %1 (%2 de %3)…").arg(filas).arg(i + 1).arg(indices.size()));
        c.ExecuteAction(indices[i]);
    }
}

// A step may leave a notice for whoever runs the upgrade (in Spanish), and
// tells its follower how far it has gone.
using Step = std::function<void(Connection&, QStringList& avisos, const Pasos& x)>;

// Migration steps: step i takes a database from version i to version i + 1.
// New versions are added at the end; existing steps never change.
// Creates the tables of a list that are missing, with their indexes.
void creaTablas(Connection& c, const std::vector<Table>& tablas)
{
    for (const Table& t : tablas)
        for (const QString& sql : createStatements(t, c.isSqlite()))
            c.ExecuteAction(sql);
}

std::vector<Step> accountingSteps()
{
    return {
        [](Connection& c, QStringList&, const Pasos&) {
            creaTablas(c, accounting());
        },
        // Version 2: counter-issued keys in 64 bits (SQLite's INTEGER already
        // is) and the table of audit rows not yet delivered.
        [](Connection& c, QStringList&, const Pasos& x) {
            if (!c.isSqlite())
                for (const auto& k : kLlavesDeContador)
                    reescribe(c, x, k.table, QStringLiteral("Ampliando las llaves de ") + queGuarda(k.table) +
                                                 QStringLiteral("…"),
                              4, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE BIGINT")
                                     .arg(QLatin1String(k.table), QLatin1String(k.column)));
            creaTablas(c, accountingV2());
        },
        // Version 3: the record of each opening entry's posting, filled for
        // the postings an older program left in the chart; the entries whose
        // standing the chart cannot tell are named to the administrator.
        [](Connection& c, QStringList& avisos, const Pasos&) {
            creaTablas(c, accountingV3());
            if (const QString aviso = ModConta::RegistraAperturasVigentes(c); !aviso.isEmpty())
                avisos << aviso;
        },
        // Version 4: the lines of an entry read back in the order they were
        // written; the lines already stored keep the order the table holds
        // them in.
        [](Connection& c, QStringList&, const Pasos& x) { agregaLlave(c, kLineaNumerada, x); },
        // Version 5: the marks of the saves.
        [](Connection& c, QStringList&, const Pasos&) {
            creaTablas(c, accountingV5());
        },
        // Version 6: the old marks found without reading them all.
        [](Connection& c, QStringList&, const Pasos& x) {
            x.etapa(QStringLiteral("Creando el índice de las marcas de grabación por fecha…"));
            c.ExecuteAction(indexStatement("MarcaDeGrabacion", kIndiceMarcas));
        },
    };
}

std::vector<Step> auditSteps()
{
    return {
        [](Connection& c, QStringList&, const Pasos&) {
            creaTablas(c, audit());
        },
        // Version 2: an audit row found by its moment.
        [](Connection& c, QStringList&, const Pasos& x) {
            x.etapa(QStringLiteral("Creando el índice de la bitácora por fecha…"));
            c.ExecuteAction(indexStatement("Bitacora", kIndiceBitacora));
        },
    };
}

// Whether step `paso` (from version paso to paso + 1) writes the table of
// entry lines anew: the 64-bit keys only on PostgreSQL (SQLite's INTEGER
// already is), the numbered lines on both.
bool reescribeLineas(int paso, bool sqlite) { return paso == 3 || (paso == 1 && !sqlite); }

// The keys of the PostgreSQL advisory locks that make the upgrades of one
// database run one after the other.
constexpr qint64 kCerrojoContable = 0x56454c4b4f000001;
constexpr qint64 kCerrojoBitacora = 0x56454c4b4f000002;

int versionInstalada(Connection& c)
{
    if (!tableExists(c, QLatin1String(kVersionTable)))
        return 0;
    const QVariant v = c.scalar(QStringLiteral("SELECT max(Version) FROM %1").arg(QLatin1String(kVersionTable)));
    return v.isNull() ? 0 : v.toInt();
}

void refusaMasNueva(int version, const std::vector<Step>& steps)
{
    if (version > int(steps.size()))
        throw DbError(QStringLiteral("La base de datos es de una versión más nueva (%1) que este programa (%2).")
                          .arg(version)
                          .arg(steps.size()));
}

// How often a workstation that waits for another's hold on a database file
// tries again.
constexpr int kReintentoMs = 200;

// What a workstation that waits for another is told.
Avance otraEstacionActualiza(bool sqlite)
{
    Avance a;
    a.fase = Avance::Fase::Espera;
    a.etapa = sqlite ? QStringLiteral("Otra estación de trabajo u otro programa tiene ocupada la base de datos (puede "
                                      "estar actualizándola). Esta estación espera a que la suelte.")
                     : QStringLiteral("Otra estación de trabajo está actualizando la base de datos. Esta estación "
                                      "espera a que termine.");
    return a;
}

// Begins the upgrade's transaction on `c` holding the upgrade's lock: at
// once when it is free, otherwise once the workstation that holds it lets
// it go, however long that takes (the follower is told, and may stop the
// wait). On PostgreSQL no statement of the transaction has a time limit
// from here on. False when the wait was stopped, no transaction left open.
//
// PostgreSQL: the advisory lock, tried first and then waited for with the
// lock time-out lifted for that one statement (a stop cancels it on the
// server). SQLite: the write lock of the transaction's start, which SQLite
// cannot wait for without a time limit: tried without waiting, again and
// again. A file held by another program's long write (one of an earlier
// program) is waited for the same way, and the follower is told it may be
// an upgrade.
bool tomaCerrojo(Connection& c, qint64 cerrojo, const Pasos& x)
{
    if (c.isSqlite()) {
        for (;;) {
            try {
                SinEsperar sinEspera(c);
                c.BeginTrans();
                return true;
            } catch (const DbBusy&) {
            }
            x.avisa(otraEstacionActualiza(true));
            if (!x.sigue())
                return false;
            QThread::msleep(kReintentoMs);
        }
    }
    c.BeginTrans();
    try {
        c.ExecuteAction(QStringLiteral("SET LOCAL statement_timeout = 0"));
        // The session keeps the program's limit on idling inside a
        // transaction: the upgrade's statements run back to back, and its
        // one wait between them (for the user's answer, before the commit)
        // is kept well under that limit by its follower. A workstation that
        // freezes inside its upgrade is ended by the server, and the others'
        // upgrades, waiting for its lock, go on.
        // A table rewritten here is written in the order its old rows are
        // read, and the lines are numbered in that order. A plain scan of a
        // large table joins any other scan of it under way, or starts where
        // the last one was cut short (a cancelled query, a cursor closed
        // early, an earlier upgrade stopped): the lines would come out
        // rotated. Unsynchronised, it reads from the first page to the last.
        c.ExecuteAction(QStringLiteral("SET LOCAL synchronize_seqscans = off"));
        if (c.scalar(QStringLiteral("select case when pg_try_advisory_xact_lock(?) then 1 else 0 end"), {cerrojo})
                .toInt() == 0) {
            x.avisa(otraEstacionActualiza(false));
            x.revisa();
            c.Execute(QStringLiteral("select set_config('lock_timeout', '0', true)"));
            c.Execute(QStringLiteral("select pg_advisory_xact_lock(?)"), {cerrojo});
            // The tables themselves are waited for as long as any statement.
            c.Execute(QStringLiteral("select set_config('lock_timeout', ?, true)"),
                      {QString::number(qint64(c.CommandTimeout()) * 1000)});
        }
        return true;
    } catch (const Detencion&) {
        TransactionDetail::rollBackAfterError(c);
        return false;
    } catch (const DbConnectionLost&) {
        TransactionDetail::rollBackAfterError(c);
        throw;
    } catch (const DbError&) {
        TransactionDetail::rollBackAfterError(c);
        if (!x.sigue())   // the wait cancelled on the server
            return false;
        throw;
    }
}

// What stops the upgrade of database `base` whose statement waited its
// whole command time-out for a table: a workstation with an earlier
// program, reading or writing. `hecho` says what became of the databases.
QString tablasOcupadas(const QString& base, const QString& hecho)
{
    return QStringLiteral("No se pudo actualizar la base de datos %1: otra estación de trabajo está usando sus tablas "
                          "(puede tener abierto el programa anterior). ")
               .arg(base) +
           hecho +
           QStringLiteral(" Cierre el programa en las demás estaciones de trabajo e inicie este de nuevo.");
}

// Who was refused the creation of the tables on `c`, where: the server's
// own names, asked once the transaction is rolled back; the data source's
// when it cannot say.
Schema::SinPermisoDeCrear::Negada negadaEn(Connection& c)
{
    Schema::SinPermisoDeCrear::Negada n;
    n.usuario = c.dataSource().user;
    n.base = c.dataSource().database;
    n.esquema = QStringLiteral("public");
    try {
        // From PostgreSQL 15 schema public belongs to whoever owns the
        // database; before, to the server's administrator, and a database's
        // owner may create there only as everyone may.
        Recordset r = c.Execute(
            QStringLiteral("select current_user as usuario, current_database() as base, s.nspname as esquema, "
                           "pg_get_userbyid(s.nspowner) = 'pg_database_owner' as ComoDueno, format('GRANT CREATE ON "
                           "SCHEMA %I TO %I', s.nspname, current_user) as Orden from (select coalesce(current_schema(), "
                           "'public') as nombre) e left join pg_namespace s on s.nspname = e.nombre"));
        n.usuario = r.text(QStringLiteral("usuario"));
        n.base = r.text(QStringLiteral("base"));
        if (!r.isNull(QStringLiteral("esquema"))) {
            n.esquema = r.text(QStringLiteral("esquema"));
            n.comoDueno = r.value(QStringLiteral("ComoDueno")).toBool();
            n.orden = r.text(QStringLiteral("Orden"));
        }
    } catch (const DbError&) {
    }
    return n;
}

// What stops the first start on server databases where the program's user
// may not create tables (since PostgreSQL 15, a user that may only connect
// may not create them in schema public; before, one from whom the
// administrator took the right): who, where, what became of the databases
// (`hecho`, what the sentence says was done) and what the administrator can
// do: make the user the databases' owner where that gives the right, or
// give it.
QString sinPermiso(const QList<Schema::SinPermisoDeCrear::Negada>& n, const QString& hecho)
{
    const QString pide = QStringLiteral(" Pida al administrador del servidor que ");
    const QString despues = QStringLiteral("; después inicie el programa de nuevo.");
    bool comoDueno = true;
    for (const auto& una : n)
        comoDueno = comoDueno && una.comoDueno;
    // The statements that give the right, each in its database.
    const auto ordenes = [&] {
        QStringList out;
        for (const auto& una : n)
            out << QStringLiteral("en la base de datos %1, %2").arg(una.base, una.orden);
        return out.join(QStringLiteral("; "));
    };
    if (n.size() == 1)
        return QStringLiteral("El usuario %1 no puede crear las tablas en la base de datos %2 del servidor: no tiene "
                              "permiso de crear tablas en el esquema %3. ")
                   .arg(n[0].usuario, n[0].base, n[0].esquema) +
               hecho + pide +
               (comoDueno ? QStringLiteral("haga a ese usuario dueño de la base de datos (al crearla, o después) o "
                                           "que le dé permiso de crear en el esquema %1")
                                .arg(n[0].esquema)
                          : QStringLiteral("le dé permiso de crear en el esquema %1, conectado a esa base de datos (%2)")
                                .arg(n[0].esquema, n[0].orden)) +
               despues;
    if (n[0].usuario == n[1].usuario) {
        const bool unEsquema = n[0].esquema == n[1].esquema;
        return QStringLiteral("El usuario %1 no puede crear las tablas en las bases de datos %2 y %3 del servidor: no "
                              "tiene permiso de crear tablas en ")
                   .arg(n[0].usuario, n[0].base, n[1].base) +
               (unEsquema ? QStringLiteral("el esquema %1 de ninguna de las dos. ").arg(n[0].esquema)
                          : QStringLiteral("el esquema %1 de la primera ni en el esquema %2 de la segunda. ")
                                .arg(n[0].esquema, n[1].esquema)) +
               hecho + pide +
               (comoDueno ? QStringLiteral("haga a ese usuario dueño de las dos bases de datos (al crearlas, o "
                                           "después) o que le dé permiso de crear en ")
                          : QStringLiteral("le dé permiso de crear en ")) +
               (unEsquema ? QStringLiteral("el esquema %1 de cada una").arg(n[0].esquema)
                          : QStringLiteral("esos esquemas")) +
               (comoDueno ? QString() : QStringLiteral(", conectado a cada una (%1)").arg(ordenes())) + despues;
    }
    QString texto;
    for (const auto& una : n)
        texto += QStringLiteral("El usuario %1 no puede crear las tablas en la base de datos %2 del servidor: no "
                                "tiene permiso de crear tablas en el esquema %3. ")
                     .arg(una.usuario, una.base, una.esquema);
    return texto + hecho + pide +
           (comoDueno ? QStringLiteral("haga a cada usuario dueño de su base de datos (al crearla, o después) o que le "
                                       "dé permiso de crear en su esquema")
                      : QStringLiteral("le dé a cada usuario permiso de crear en su esquema, conectado a su base de "
                                       "datos (%1)")
                            .arg(ordenes())) +
           despues;
}

const QString kNadaCreado = QStringLiteral("No se creó nada.");

// Whether the server user of `c` may create a table where the program's
// would go: one is made there and rolled back (PostgreSQL's DDL is part of
// the transaction), so the trial meets whatever the creation would (the
// schema's privilege, the schema the search path picks) and leaves nothing.
// Any failure but a refused privilege is thrown as it is.
bool puedeCrear(Connection& c)
{
    try {
        runInTransaction(
            c,
            [&] {
                c.ExecuteAction(QStringLiteral("CREATE TABLE VelkoPruebaDePermiso (Prueba INTEGER)"));
                return true;
            },
            [](bool) { return false; });
    } catch (const DbNotPermitted&) {
        return false;
    }
    return true;
}

// A server user who may not use the book's tables in one database, and the
// statements that give the rights the user lacks, written by the server.
struct SinUso {
    QString usuario, base;
    QStringList ordenes;
};

// Whether the server user of `c` may read the rows of the book's tables
// (`tablas`) that the database has, in the schema the program uses; the
// catalog shows them whatever the user's rights. Empty when it may, or when
// there are none.
std::optional<SinUso> sinUso(Connection& c, const QStringList& tablas)
{
    const QString nombres = tablas.join(QLatin1Char(',')).toLower();
    Recordset r = c.Execute(
        QStringLiteral("select current_user as Usuario, current_database() as Base, has_schema_privilege(s.oid, "
                       "'USAGE') as Usa, format('GRANT USAGE ON SCHEMA %I TO %I', s.nspname, current_user) as Uso, "
                       "format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO %I', s.nspname, "
                       "current_user) as Filas, count(t.oid) as Tablas, count(t.oid) filter (where not "
                       "has_table_privilege(t.oid, 'SELECT')) as Vedadas from pg_namespace s left join pg_class t on "
                       "t.relnamespace = s.oid and t.relkind in ('r', 'p') and t.relname = any(string_to_array(?, "
                       "',')) where s.nspname = current_schema() group by s.oid, s.nspname"),
        {nombres});
    if (r.isEOF() || r.integer(QStringLiteral("Tablas")) == 0)
        return std::nullopt;
    SinUso n{r.text(QStringLiteral("Usuario")), r.text(QStringLiteral("Base")), {}};
    if (!r.value(QStringLiteral("Usa")).toBool())
        n.ordenes << r.text(QStringLiteral("Uso"));
    if (r.integer(QStringLiteral("Vedadas")) > 0)
        n.ordenes << r.text(QStringLiteral("Filas"));
    if (n.ordenes.isEmpty())
        return std::nullopt;
    return n;
}

// What stops a start whose server user may not use the book's tables: who,
// where, that nothing was changed and what the administrator runs.
QString sinUsoDeTablas(const QList<SinUso>& n)
{
    const QString pide = QStringLiteral(" No se cambió nada. Pida al administrador del servidor que ");
    const QString despues = QStringLiteral("; después inicie el programa de nuevo.");
    const QString motivo = QStringLiteral(" del servidor: no tiene permiso de leer y escribir sus filas.");
    if (n.size() == 1)
        return QStringLiteral("El usuario %1 no puede usar las tablas del libro en la base de datos %2")
                   .arg(n[0].usuario, n[0].base) +
               motivo + pide +
               QStringLiteral("le dé esos permisos, conectado a esa base de datos (%1)")
                   .arg(n[0].ordenes.join(QStringLiteral("; "))) +
               despues;
    if (n[0].usuario == n[1].usuario) {
        const QString texto = QStringLiteral("El usuario %1 no puede usar las tablas del libro en las bases de datos "
                                             "%2 y %3")
                                  .arg(n[0].usuario, n[0].base, n[1].base) +
                              motivo + pide;
        if (n[0].ordenes == n[1].ordenes)
            return texto +
                   QStringLiteral("le dé esos permisos en las dos, conectado a cada una (%1)")
                       .arg(n[0].ordenes.join(QStringLiteral("; "))) +
                   despues;
        return texto +
               QStringLiteral("le dé esos permisos, conectado a cada una: en la base de datos %1, %2; en la base de "
                              "datos %3, %4")
                   .arg(n[0].base, n[0].ordenes.join(QStringLiteral("; ")), n[1].base,
                        n[1].ordenes.join(QStringLiteral("; "))) +
               despues;
    }
    QString texto;
    for (const SinUso& una : n)
        texto += QStringLiteral("El usuario %1 no puede usar las tablas del libro en la base de datos %2")
                     .arg(una.usuario, una.base) +
                 motivo + QLatin1Char(' ');
    return texto.chopped(1) + pide +
           QStringLiteral("le dé a cada usuario esos permisos, conectado a su base de datos: en la base de datos %1, "
                          "%2; en la base de datos %3, %4")
               .arg(n[0].base, n[0].ordenes.join(QStringLiteral("; ")), n[1].base,
                    n[1].ordenes.join(QStringLiteral("; "))) +
           despues;
}

// A table an upgrade makes on a server belongs to the owner of the book,
// and nobody else may use it. Every user allowed the model table (that
// owner, and whoever was granted it) gets on each table the upgrade made
// what it has on the model, so that whoever could save before an upgrade
// still can after it. Tables made before keep the rights the administrator
// left them, a right taken away included. A table's identity column needs
// no right on its sequence: the table's INSERT is enough. The statements
// are written by the server, names quoted by it.
void concedeComo(Connection& c, const char* modelo, const QStringList& creadas)
{
    for (const QString& tabla : creadas) {
        QStringList ordenes;
        for (Recordset r = c.Execute(
                 QStringLiteral("select distinct format('GRANT %s ON TABLE %s TO %s%s', a.privilege_type, ?::regclass, "
                                "case when a.grantee = 0 then 'PUBLIC' else quote_ident(pg_get_userbyid(a.grantee)) end, "
                                "case when a.is_grantable then ' WITH GRANT OPTION' else '' end) as Orden "
                                "from pg_class m cross join lateral "
                                "aclexplode(coalesce(m.relacl, acldefault('r', m.relowner))) a where m.oid = ?::regclass"),
                 {tabla, QLatin1String(modelo)});
             !r.isEOF(); r.MoveNext())
            ordenes << r.text(QStringLiteral("Orden"));
        for (const QString& orden : ordenes)
            c.ExecuteAction(orden);
    }
}

// Who was refused the upgrade of `c`, where, and what the administrator
// can do about it, asked once the transaction is rolled back: the server's
// own names, and the owner of `modelo`, a table of the first version, for
// the owner of the book's tables.
Schema::SinPermisoDeActualizar::Negada negadaAlActualizar(Connection& c, const char* modelo)
{
    using Negada = Schema::SinPermisoDeActualizar::Negada;
    const Schema::SinPermisoDeCrear::Negada quien = negadaEn(c);
    Negada n{quien.usuario, quien.base, quien.esquema, QString(), QString(), Negada::Falta::Otro};
    try {
        // The upgrade creates its tables as their owner (comoDueno): the
        // right to create them is the owner's.
        Recordset r = c.Execute(
            QStringLiteral("select pg_get_userbyid(t.relowner) as Dueno, pg_has_role(t.relowner, 'USAGE') as "
                           "SuDueno, has_schema_privilege(t.relowner, t.relnamespace, 'CREATE') as Crea, "
                           "format('GRANT %I TO %I', pg_get_userbyid(t.relowner), current_user) as Miembro, "
                           "format('GRANT CREATE ON SCHEMA %I TO %I', s.nspname, pg_get_userbyid(t.relowner)) as "
                           "Esquema "
                           "from pg_class t inner join pg_namespace s on s.oid = t.relnamespace "
                           "where t.oid = to_regclass(?)"),
            {QString::fromLatin1(modelo).toLower()});
        if (r.isEOF())
            return n;
        n.dueno = r.text(QStringLiteral("Dueno"));
        if (!r.value(QStringLiteral("SuDueno")).toBool()) {
            n.falta = Negada::Falta::Dueno;
            n.orden = r.text(QStringLiteral("Miembro"));
        } else if (!r.value(QStringLiteral("Crea")).toBool()) {
            n.falta = Negada::Falta::Esquema;
            n.orden = r.text(QStringLiteral("Esquema"));
        }
    } catch (const DbError&) {
    }
    return n;
}

// What stops the upgrade of a server database that the program's user may
// not make: who, where, why, what became of the databases (`hecho`) and
// what the administrator can do.
QString sinPermisoDeActualizar(const Schema::SinPermisoDeActualizar::Negada& n, const QString& hecho)
{
    using Falta = Schema::SinPermisoDeActualizar::Negada::Falta;
    const QString pide = QStringLiteral(" Pida al administrador del servidor que ");
    const QString despues = QStringLiteral("; después inicie el programa de nuevo.");
    QString texto = QStringLiteral("El usuario %1 no puede actualizar la base de datos %2 del servidor a esta versión "
                                   "del programa: ")
                        .arg(n.usuario, n.base);
    switch (n.falta) {
    case Falta::Dueno:
        return texto +
               QStringLiteral("sus tablas son del usuario %1 y solo su dueño puede cambiarlas. ").arg(n.dueno) +
               hecho + pide +
               QStringLiteral("inicie este programa una vez con el usuario %1 (el usuario %2 conserva después los "
                              "permisos que tiene sobre las tablas), o que haga al usuario %2 miembro de %1 (%3)")
                   .arg(n.dueno, n.usuario, n.orden) +
               despues;
    case Falta::Esquema:
        if (n.dueno != n.usuario)
            return texto +
                   QStringLiteral("sus tablas son del usuario %1, que no tiene permiso de crear tablas en el esquema "
                                  "%2. ")
                       .arg(n.dueno, n.esquema) +
                   hecho + pide +
                   QStringLiteral("le dé al usuario %1 permiso de crear en el esquema %2 (%3)")
                       .arg(n.dueno, n.esquema, n.orden) +
                   despues;
        return texto + QStringLiteral("no tiene permiso de crear tablas en el esquema %1. ").arg(n.esquema) + hecho +
               pide + QStringLiteral("le dé permiso de crear en el esquema %1 (%2)").arg(n.esquema, n.orden) + despues;
    case Falta::Otro:
        break;
    }
    return texto + QStringLiteral("el servidor le negó un permiso que la actualización necesita. ") + hecho + pide +
           QStringLiteral("inicie este programa una vez con un usuario que pueda cambiar todas sus tablas") + despues;
}

// The write-ahead log of a SQLite file holds every page the upgrade wrote,
// and keeps its size once they are in the file: it goes back to the disk
// now. A reader still on an older snapshot keeps it for the time being; it
// is not waited for, and the log is used again from its start anyway.
void devuelveDisco(Connection& c)
{
    SinEsperar sinEspera(c);
    try {
        c.Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const DbError&) {
    }
}

// A user who neither owns the book's tables nor belongs to their owner,
// carried out of the upgrade to its refusal.
struct NoEsDueno {};

// On a server, the upgrade creates what it creates as the owner of the
// book's tables (the owner of `modelo`, a table of the first version), so
// that the book keeps one owner: as that owner, when the user belongs to
// it (or may be anyone), for the rest of the transaction. Throws NoEsDueno
// for a user who does not, before anything is changed: where every user
// may create tables (before PostgreSQL 15, in schema public) one with
// rights on the rows only would make the new tables its own. Nothing when
// the book has no tables yet.
void comoDueno(Connection& c, const char* modelo)
{
    Recordset r = c.Execute(QStringLiteral("select pg_get_userbyid(t.relowner) as Dueno, pg_get_userbyid(t.relowner) "
                                           "= current_user as Suyas, pg_has_role(t.relowner, 'USAGE') as Miembro "
                                           "from pg_class t where t.oid = to_regclass(?)"),
                            {QString::fromLatin1(modelo).toLower()});
    if (r.isEOF() || r.value(QStringLiteral("Suyas")).toBool())
        return;
    if (!r.value(QStringLiteral("Miembro")).toBool())
        throw NoEsDueno{};
    c.Execute(QStringLiteral("select set_config('role', ?, true)"), {r.text(QStringLiteral("Dueno"))});
}

// The version table's name is this file's constant; the version is bound.
// Two workstations starting a new program on one database at the same
// moment would both find the old version and both upgrade, one then
// failing on what the other created: the lock, held to the end of the
// transaction, makes the second wait and then find the work done.
// On a server, `modelo` is a table of the first version, whose owner owns
// the database's tables and whose rights on the server are the ones the
// tables of `agregadas` (those later versions added) get when the upgrade
// creates them.
Resultado migrate(Connection& c, const std::vector<Step>& steps, qint64 cerrojo, const char* modelo,
                  const QStringList& agregadas, QStringList* avisos, const Seguimiento* s)
{
    const Pasos x(s);
    const int vista = versionInstalada(c);
    refusaMasNueva(vista, steps);
    if (vista == int(steps.size()))
        return Resultado::AlDia;
    if (!tomaCerrojo(c, cerrojo, x))
        return Resultado::Detenida;
    QStringList dichos;
    try {
        x.etapa(QStringLiteral("Preparando la actualización…"));
        int version = versionInstalada(c);
        refusaMasNueva(version, steps);
        if (version == int(steps.size())) {   // upgraded by another workstation while this one waited
            c.CommitTrans();
            return Resultado::AlDia;
        }
        QStringList creadas;
        if (!c.isSqlite()) {
            comoDueno(c, modelo);
            if (version > 0)
                for (const QString& tabla : agregadas)
                    if (!tableExists(c, tabla))
                        creadas << tabla;
        }
        c.ExecuteAction(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Version INTEGER NOT NULL)").arg(QLatin1String(kVersionTable)));
        const int from = version;
        for (; version < int(steps.size()); ++version)
            steps[version](c, dichos, x);
        concedeComo(c, modelo, creadas);
        if (from == 0)
            c.ExecuteAction(QStringLiteral("INSERT INTO %1 (Version) VALUES (?)").arg(QLatin1String(kVersionTable)), {version});
        else
            c.ExecuteAction(QStringLiteral("UPDATE %1 SET Version = ?").arg(QLatin1String(kVersionTable)), {version});
        if (!x.autorizaGuardar())
            throw Detencion{};
        Avance guardado;
        guardado.fase = Avance::Fase::Guardado;
        guardado.etapa = QStringLiteral("Guardando la actualización…");
        x.avisa(guardado);
        c.CommitTrans();
    } catch (const Detencion&) {
        TransactionDetail::rollBackAfterError(c);
        return Resultado::Detenida;
    } catch (const NoEsDueno&) {
        TransactionDetail::rollBackAfterError(c);
        throw Schema::SinPermisoDeActualizar(negadaAlActualizar(c, modelo));
    } catch (const DbConnectionLost&) {
        TransactionDetail::rollBackAfterError(c);
        throw;
    } catch (const DbBusy&) {
        TransactionDetail::rollBackAfterError(c);
        if (!x.sigue())
            return Resultado::Detenida;
        throw Schema::TablasOcupadas(c.DefaultDatabase());
    } catch (const DbNotPermitted&) {
        TransactionDetail::rollBackAfterError(c);
        if (vista > 0)
            throw Schema::SinPermisoDeActualizar(negadaAlActualizar(c, modelo));
        throw Schema::SinPermisoDeCrear({negadaEn(c)});
    } catch (const DbError&) {
        // A stop cancels the statement under way on the server (or
        // interrupts SQLite's): its failure is the stop's.
        TransactionDetail::rollBackAfterError(c);
        if (!x.sigue())
            return Resultado::Detenida;
        throw;
    } catch (...) {
        TransactionDetail::rollBackAfterError(c);
        throw;
    }
    if (c.isSqlite())
        devuelveDisco(c);
    if (avisos)
        *avisos << dichos;
    return Resultado::Actualizada;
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

int installedVersion(Connection& c) { return versionInstalada(c); }

Resultado ensureAccounting(Connection& c, QStringList* avisos, const Seguimiento* s)
{
    return migrate(c, accountingSteps(), kCerrojoContable, "Partida",
                   names(accountingV2()) + names(accountingV3()) + names(accountingV5()), avisos, s);
}

Resultado ensureAudit(Connection& c, QStringList* avisos, const Seguimiento* s)
{
    return migrate(c, auditSteps(), kCerrojoBitacora, "Bitacora", {}, avisos, s);
}

Resultado actualiza(Base base, Connection& c, QStringList* avisos, const Seguimiento* s)
{
    return base == Base::Bitacora ? ensureAudit(c, avisos, s) : ensureAccounting(c, avisos, s);
}

QString otraCambiada(const QString& otra, bool creada)
{
    return creada ? QStringLiteral(", pero las tablas de la base de datos %1 sí quedaron creadas.").arg(otra)
                  : QStringLiteral(", pero la base de datos %1 sí quedó actualizada.").arg(otra);
}

SinPermisoDeCrear::SinPermisoDeCrear(const QList<Negada>& negadas)
    : PermisoNegado(sinPermiso(negadas, kNadaCreado)), negadas_(negadas)
{
}

QString SinPermisoDeCrear::trasCambiar(const QString& otra, bool creada) const
{
    return sinPermiso(negadas_, QStringLiteral("En ella no se creó nada") + otraCambiada(otra, creada));
}

TablasOcupadas::TablasOcupadas(const QString& base)
    : NadaCambiado(tablasOcupadas(base, QStringLiteral("No se cambió nada."))), base_(base)
{
}

QString TablasOcupadas::trasCambiar(const QString& otra, bool creada) const
{
    return tablasOcupadas(base_, QStringLiteral("En ella no se cambió nada") + otraCambiada(otra, creada));
}

SinPermisoDeActualizar::SinPermisoDeActualizar(const Negada& negada)
    : PermisoNegado(sinPermisoDeActualizar(negada, QStringLiteral("No se cambió nada."))), negada_(negada)
{
}

QString SinPermisoDeActualizar::trasCambiar(const QString& otra, bool creada) const
{
    return sinPermisoDeActualizar(negada_, QStringLiteral("En ella no se cambió nada") + otraCambiada(otra, creada));
}

void revisaPermisoDeCrear(Connection& contabilidad, bool contabilidadVacia, Connection& bitacora)
{
    QList<SinPermisoDeCrear::Negada> negadas;
    const auto revisa = [&](Connection& c, bool vacia) {
        if (!c.isSqlite() && vacia && !puedeCrear(c))
            negadas << negadaEn(c);
    };
    revisa(contabilidad, contabilidadVacia);
    revisa(bitacora, !bitacora.isSqlite() && versionInstalada(bitacora) == 0);
    if (!negadas.isEmpty())
        throw SinPermisoDeCrear(negadas);
}

void revisaDerechosDeUso(Connection& contabilidad, Connection& bitacora)
{
    QList<SinUso> negadas;
    const auto revisa = [&](Connection& c, const QStringList& tablas) {
        if (c.isSqlite())
            return;
        if (const std::optional<SinUso> n = sinUso(c, tablas + QStringList{QLatin1String(kVersionTable)}))
            negadas << *n;
    };
    revisa(contabilidad, accountingTables());
    revisa(bitacora, auditTables());
    if (!negadas.isEmpty())
        throw DbError(sinUsoDeTablas(negadas));
}

bool actualizacionLarga(Connection& c, Base base)
{
    const int version = versionInstalada(c);
    if (base == Base::Bitacora) {
        // Only the index reads the rows, and a table that an earlier
        // program made before any version was recorded holds them too.
        return version < kBitacoraIndexada && cuentaHasta(c, QStringLiteral("Bitacora"), kLineasDeBitacoraLarga);
    }
    bool reescribe = false;
    for (int paso = version; paso < currentVersion(); ++paso)
        reescribe = reescribe || reescribeLineas(paso, c.isSqlite());
    if (reescribe && tableExists(c, QStringLiteral("Transaccion")))
        return true;
    return version < kMarcasIndexadas && cuentaHasta(c, QStringLiteral("MarcaDeGrabacion"), kMarcasLarga);
}

Observado observa(Connection& c, const Avance::Reescritura& r)
{
    Observado o;
    if (c.isSqlite() || r.backend == 0)
        return o;
    Recordset rs = c.Execute(QStringLiteral("select pg_database_size(current_database()) as Bytes, (select count(*) "
                                            "from pg_stat_activity where pid = ? and wait_event_type = 'Lock') as "
                                            "Bloqueada"),
                             {r.backend});
    if (r.bytesEsperados > 0)
        o.fraccion = qBound(0.0, double(rs.integer(QStringLiteral("Bytes")) - r.bytesAntes) / double(r.bytesEsperados),
                            0.99);
    o.bloqueada = rs.integer(QStringLiteral("Bloqueada")) > 0;
    return o;
}

QStringList accountingTables()
{
    return names(accounting()) + names(accountingV2()) + names(accountingV3()) + names(accountingV5());
}
QStringList auditTables() { return names(audit()); }

QStringList columns(const QString& table)
{
    for (const auto* list : {&accounting(), &accountingV2(), &accountingV3(), &accountingV5(), &audit()})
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
    for (const auto* list : {&accounting(), &accountingV2(), &accountingV3(), &accountingV5(), &audit()})
        for (const Table& t : *list)
            for (const Col& c : t.cols)
                if (c.type == T::Date)
                    DbColumnTypes::registerDateColumn(QLatin1String(c.name));
                else if (c.type == T::Number)
                    DbColumnTypes::registerPlainDecimalColumn(QLatin1String(c.name));
}

} // namespace Schema
