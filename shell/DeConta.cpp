/*
 * Holds the program's data commands as a fixed table of names, each with SQL on one of three
 * connections: ConConta, ContaCon or ConBit. It creates one Recordset per command up front.
 * configure points the connections at the accounting and audit sources, after closing everything
 * open. run executes a command by name. Action commands go straight to the connection. Other
 * commands open their own recordset, which rs() then exposes. Parent/child commands also run a
 * child query and attach one in-memory recordset of child rows to each parent row. A recordset
 * must be closed before its command runs again.
 */
#include "DeConta.h"

#include <QSet>

// How each command runs. The SQL is the common subset of SQLite and
// PostgreSQL; a parent/child command runs its parent query and its child
// query (restricted by the same parameters) and relates them in code.
struct DeConta::Command {
    // run treats Table and Query the same way: both open the command's recordset. Action runs
    // without a recordset, and Shape also builds children.
    enum Kind { Table, Query, Action, Shape };
    const char* name;
    // An unrecognised name falls through to ConConta in connectionFor.
    const char* connection;   // "ConConta", "ContaCon" or "ConBit"
    Kind kind;
    // Set on the recordset when it is created and passed again to Open.
    LockType lock;
    // Its ? placeholders take run's params in order.
    const char* sql;
    // Parent/child commands only.
    const char* childSql = nullptr;
    // Name of the column added to the parent recordset. Each cell of that column holds the row's
    // child recordset.
    const char* childField = nullptr;
    // Parent and child keys are compared as text, through keyText.
    const char* parentKey = nullptr;
    const char* childKey = nullptr;
};

namespace {
using C = DeConta::Command;
constexpr LockType RO = LockType::ReadOnly;
constexpr LockType OPT = LockType::Optimistic;
constexpr LockType BATCH = LockType::BatchOptimistic;

// The shared SELECT…FROM for debit and credit summed per entry and account. It ends in a space so
// a WHERE clause can follow.
const char* const kTransGroup =
    "SELECT Transaccion.PartSequencial, Transaccion.CtaContable, SUM(Transaccion.Debito) AS Debito, "
    "SUM(Transaccion.Credito) AS Credito, Catalogo.NombreCta FROM Transaccion "
    "INNER JOIN Catalogo ON Transaccion.CtaContable = Catalogo.CtaContable "
    "INNER JOIN Partida ON Transaccion.PartSequencial = Partida.PartSequencial ";

// All the statics here are built on the first call and kept for the program's life. g1 and g2 are
// declared before list because list stores their constData() pointers, which stay valid only
// because those arrays are static too.
const QVector<C>& commands()
{
    // Each entry's accounts in the order their first line was typed.
    static const QString transGroupRange = QString::fromLatin1(kTransGroup) +
        "WHERE Partida.FechaPartida BETWEEN ? AND ? "
        "GROUP BY Transaccion.PartSequencial, Transaccion.CtaContable, Catalogo.NombreCta "
        "ORDER BY Transaccion.PartSequencial, MIN(Transaccion.IdTransaccion)";
    // Same query with the document type as a third parameter, matching the third ? of
    // VistaPartida2's parent query.
    static const QString transGroupRangeType = QString::fromLatin1(kTransGroup) +
        "WHERE Partida.FechaPartida BETWEEN ? AND ? AND Partida.TipoDocumento = ? "
        "GROUP BY Transaccion.PartSequencial, Transaccion.CtaContable, Catalogo.NombreCta "
        "ORDER BY Transaccion.PartSequencial, MIN(Transaccion.IdTransaccion)";
    // Command keeps const char* fields, so the composed queries are turned into byte arrays that
    // live as long as list.
    static const QByteArray g1 = transGroupRange.toLatin1();
    static const QByteArray g2 = transGroupRangeType.toLatin1();

    // Table order decides the order of commandNames and the order in which the constructor creates
    // recordsets. findCommand returns the first entry with a given name.
    static const QVector<C> list = {
        {"TablaDocumento", "ConConta", C::Table, OPT, "select * from Documento"},
        {"TablaParametro", "ConConta", C::Query, OPT, "select * from ParametroCont"},
        {"TablaCatalogo", "ConConta", C::Query, OPT, "select * from Catalogo order by CtaContable"},
        {"VistaTipoCuenta", "ConConta", C::Query, RO, "select * from TipoCuenta"},
        {"BusqueCatalogo", "ConConta", C::Query, RO, "select * from Catalogo where (CtaContable=?)"},
        {"TablaTipoCuenta", "ConConta", C::Table, OPT, "select * from TipoCuenta"},
        {"TablaPartida", "ConConta", C::Table, OPT, "select * from Partida"},
        {"TablaTransac", "ConConta", C::Table, OPT, "select * from Transaccion"},
        {"BusqueTransac", "ConConta", C::Query, RO, "select * from Transaccion where (PartSequencial = ?)"},
        {"BorreTransac", "ConConta", C::Action, RO, "delete from Transaccion where (PartSequencial = ?)"},
        {"VistaCatalogo", "ConConta", C::Query, RO, "select * from Catalogo where Operable = 1"},
        {"VistaPartidas", "ConConta", C::Shape, RO,
         "select * from Partida where FechaPartida between ? and ? order by FechaPartida, NumDocumento",
         g1.constData(), "Transaccion", "PartSequencial", "PartSequencial"},
        {"cmdDelTransac", "ConConta", C::Action, RO, "delete from Transaccion where (PartSequencial=?)"},
        {"UpdateCatalogo", "ConConta", C::Action, RO,
         "update Catalogo set DebitoMensual = numeric_add(DebitoMensual, ?), CreditoMensual = numeric_add(CreditoMensual, ?) "
         "where CtaContable = ?"},
        {"ClearMovMenCat", "ConConta", C::Action, RO, "update Catalogo set DebitoMensual=0, CreditoMensual=0"},
        // Its callers change fields in memory only; the batch lock keeps
        // those changes away from the database unless someone sends them.
        {"BalanceComprob", "ConConta", C::Query, BATCH,
         "select CtaContable,NombreCta, DebitoMensual,CreditoMensual,"
         "(DebitoMensual-CreditoMensual)+(DebitoAcumulado-CreditoAcumulado) as SaldoSAL, NivelCuenta,Saldo, "
         "SaldoAnterior, DebitoAcumulado-CreditoAcumulado as SaldoAnteriorES from Catalogo where NivelCuenta<=? "
         "order by CtaContable"},
        {"PartidaNoPosteada", "ConConta", C::Shape, OPT,
         "select * from Partida where Posteada=0 and FechaPartida between ? and ?",
         "select Transaccion.* from Transaccion inner join Partida on Transaccion.PartSequencial = Partida.PartSequencial "
         "where Partida.Posteada=0 and Partida.FechaPartida between ? and ?",
         "TransacNoPosteada", "PartSequencial", "PartSequencial"},
        {"TablaCierre", "ConConta", C::Table, OPT, "select * from Cierre"},
        {"VistaCatTipo", "ConConta", C::Query, RO,
         "select CtaContable,CtaMayor, NombreCta, Operable, NivelCuenta from Catalogo where TipoCta = ? order by CtaContable"},
        {"VistaTransCta", "ConConta", C::Query, RO,
         "select Partida.NumPartida, Partida.TipoDocumento, Partida.NumDocumento, Partida.DescripcionPartida, "
         "Partida.FechaPartida, Transaccion.Debito, Transaccion.Credito, Transaccion.Debito-Transaccion.Credito As Saldo "
         "from Partida, Transaccion where CtaContable like ? and FechaPartida between ? and ? "
         "and Transaccion.PartSequencial=Partida.PartSequencial order by FechaPartida"},
        {"VistaMayorMesCerrado", "ConConta", C::Query, RO,
         "select Cierre.CtaContable, Cierre.Debito, Cierre.Credito, Cierre.SaldoDebe - Cierre.SaldoHaber as SaldoInicial, "
         "Cierre.SaldoDebe - Cierre.SaldoHaber + Cierre.Debito - Cierre.Credito as SaldoActual, Catalogo.NombreCta "
         "from Cierre, Catalogo where Cierre.CtaContable = ? and Cierre.MesCerrado = ? "
         "and Cierre.CtaContable = Catalogo.CtaContable"},
        {"cmdVistaTemp1", "ConConta", C::Query, RO, "Select * from Temp1"},
        {"VistaMayorMesActual", "ConConta", C::Query, RO,
         "select CtaContable,NombreCta,DebitoMensual,CreditoMensual,DebitoAcumulado+CreditoAcumulado as SaldoInicial,"
         "DebitoMensual-CreditoMensual+DebitoAcumulado+CreditoAcumulado as SaldoActual from Catalogo"},
        {"CuentaMayor", "ConConta", C::Shape, RO,
         "select distinct CtaMayor from Catalogo where NivelCuenta > 4 order by CtaMayor",
         "select CtaContable,CtaMayor,NombreCta,DebitoMensual,CreditoMensual from Catalogo where NivelCuenta > 4",
         "NotasFinancieras", "CtaMayor", "CtaMayor"},
        {"NotasEstados", "ConConta", C::Shape, RO,
         "SELECT CtaContable, NombreCta, SUM(DebitoAcumulado - CreditoAcumulado) AS SaldoInicial, "
         "SUM(DebitoMensual - CreditoMensual) AS Movimiento, "
         "SUM(DebitoAcumulado - CreditoAcumulado + DebitoMensual - CreditoMensual) AS SaldoActual FROM Catalogo "
         "WHERE (NivelCuenta = 3) GROUP BY CtaContable, NombreCta ORDER BY CtaContable",
         "select CtaContable,CtaMayor,NombreCta,DebitoMensual,CreditoMensual from Catalogo where NivelCuenta=4 "
         "order by CtaContable",
         "Auxiliares", "CtaContable", "CtaMayor"},
        {"EstResultadoMes", "ConConta", C::Query, RO,
         "select CtaContable,NombreCta, NivelCuenta, TipoCta, DebitoMensual,CreditoMensual, "
         "DebitoMensual-CreditoMensual as Saldo from Catalogo where (DebitoMensual<>0 or CreditoMensual<>0) "
         "and NivelCuenta<= ? and (TipoCta=40 or TipoCta=50) order by CtaContable"},
        {"EstResultadoAcum", "ConConta", C::Query, RO,
         "select CtaContable, NombreCta, NivelCuenta, TipoCta, DebitoMensual+DebitoAcumulado as Debitos,"
         "CreditoMensual+CreditoAcumulado as Creditos, "
         "DebitoMensual+DebitoAcumulado-CreditoMensual-CreditoAcumulado as Saldo from Catalogo "
         "where (DebitoAcumulado+DebitoMensual<>0 or CreditoAcumulado+CreditoMensual<>0) and NivelCuenta<= ? "
         "and (TipoCta=40 or TipoCta=50) order by CtaContable"},
        {"TablaParametroCont", "ConConta", C::Table, RO, "select * from ParametroCont"},
        {"TablaTrPresup", "ConConta", C::Table, OPT, "select * from TrPresup"},
        {"BalGeneral", "ConConta", C::Query, BATCH,
         "select CtaContable, NombreCta, NivelCuenta, TipoCta, DebitoMensual, DebitoAcumulado, CreditoMensual, "
         "CreditoAcumulado from Catalogo where (DebitoAcumulado+DebitoMensual<>0 or CreditoAcumulado+CreditoMensual<>0) "
         "and NivelCuenta<=3 and (TipoCta=10 or TipoCta=20 or TipoCta=30) order by CtaContable"},
        {"cmdAuxiliares", "ConConta", C::Query, RO,
         "select CtaContable,NombreCta,DebitoAcumulado-CreditoAcumulado as Saldo,DebitoMensual-CreditoMensual as Mes "
         "from Catalogo where (TipoCta=?) and Operable= 1 order by CtaContable"},
        {"cmdPartida", "ConConta", C::Query, OPT,
         "select * from Partida where FechaPartida between ? and ? order by FechaPartida, PartSequencial"},
        {"cmdRevMay", "ConConta", C::Action, RO,
         "update Partida set Posteada=0 where FechaPartida between ? and ?"},
        {"PartidaEncabezado", "ConConta", C::Query, BATCH, "select * from Partida where PartSequencial=-99"},
        {"PartidaDetalle", "ConConta", C::Query, BATCH, "select * from Transaccion where PartSequencial=-99"},
        {"ParametroCont", "ConConta", C::Query, BATCH, "select * from ParametroCont"},
        {"Moneda", "ConConta", C::Query, OPT, "select * from Moneda"},
        {"TasaCambio", "ConConta", C::Query, OPT, "Select * from TasaCambio"},
        {"VistaPartida2", "ConConta", C::Shape, RO,
         "select * from Partida where FechaPartida between ? and ? and TipoDocumento = ? "
         "order by FechaPartida, NumDocumento",
         g2.constData(), "Transaccion2", "PartSequencial", "PartSequencial"},
        {"ParamTarvo", "ContaCon", C::Table, RO, "select * from ParamTarvo"},
        {"VLibroDiario", "ConConta", C::Query, RO,
         "SELECT Transaccion.CtaContable, Catalogo.NombreCta, SUM(Transaccion.Debito) AS Debito, "
         "SUM(Transaccion.Credito) AS Credito, Partida.FechaPartida, Partida.NumDocumento, Partida.NumPartida, "
         "Documento.NombreDoc FROM Transaccion INNER JOIN Catalogo ON Transaccion.CtaContable = Catalogo.CtaContable "
         "INNER JOIN Partida ON Transaccion.PartSequencial = Partida.PartSequencial "
         "INNER JOIN Documento ON Partida.TipoDocumento = Documento.CodigoDoc "
         "WHERE (Partida.FechaPartida BETWEEN ? AND ?) GROUP BY Transaccion.CtaContable, Catalogo.NombreCta, "
         "Partida.FechaPartida, Partida.NumDocumento, Partida.NumPartida, Documento.NombreDoc "
         "ORDER BY Partida.FechaPartida, Partida.NumDocumento"},
        {"Catalogo", "ConConta", C::Action, RO, "SELECT * FROM Catalogo"},
        {"Bitacora", "ConBit", C::Table, RO, "select * from Bitacora"},
        {"Proyectos", "ConConta", C::Table, RO, "select * from Proyectos"},
        {"VLibroP", "ConConta", C::Query, RO,
         "SELECT Transaccion.CtaContable, Catalogo.NombreCta, SUM(Transaccion.Debito) AS Debito, "
         "SUM(Transaccion.Credito) AS Credito, Partida.FechaPartida, Partida.NumDocumento, Partida.NumPartida, "
         "Documento.NombreDoc, Partida.DescripcionPartida FROM Transaccion "
         "INNER JOIN Catalogo ON Transaccion.CtaContable = Catalogo.CtaContable "
         "INNER JOIN Partida ON Transaccion.PartSequencial = Partida.PartSequencial "
         "INNER JOIN Documento ON Partida.TipoDocumento = Documento.CodigoDoc "
         "WHERE (Partida.FechaPartida BETWEEN ? AND ?) GROUP BY Transaccion.CtaContable, Catalogo.NombreCta, "
         "Partida.FechaPartida, Partida.NumDocumento, Partida.NumPartida, Documento.NombreDoc, "
         "Partida.DescripcionPartida ORDER BY Partida.FechaPartida, Partida.NumDocumento"},
        {"VLibroP2", "ConConta", C::Query, RO,
         "SELECT Transaccion.CtaContable, Catalogo.NombreCta, SUM(Transaccion.Debito) AS Debito, "
         "SUM(Transaccion.Credito) AS Credito, Partida.FechaPartida, Partida.NumDocumento, Partida.NumPartida, "
         "Documento.NombreDoc, Partida.DescripcionPartida FROM Transaccion "
         "INNER JOIN Catalogo ON Transaccion.CtaContable = Catalogo.CtaContable "
         "INNER JOIN Partida ON Transaccion.PartSequencial = Partida.PartSequencial "
         "INNER JOIN Documento ON Partida.TipoDocumento = Documento.CodigoDoc "
         "WHERE (Partida.FechaPartida BETWEEN ? AND ?) and TipoDocumento = ? GROUP BY Transaccion.CtaContable, "
         "Catalogo.NombreCta, Partida.FechaPartida, Partida.NumDocumento, Partida.NumPartida, Documento.NombreDoc, "
         "Partida.DescripcionPartida ORDER BY Partida.FechaPartida, Partida.NumDocumento"},
    };
    return list;
}

// Exact, case-sensitive linear search. It returns null when no entry matches.
const C* findCommand(const QString& name)
{
    for (const C& c : commands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// Invalid and Null values both become empty text, so they land in the same child group as a key
// stored as empty text. Other values compare by their string form.
QString keyText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    return v.toString();
}
} // namespace

// Created on first use and never deleted, so no destructor runs on its connections or recordsets
// at exit.
DeConta& DeConta::instance()
{
    static DeConta* d = new DeConta;   // lives until the program ends
    return *d;
}

// One closed recordset per command, bound to its connection and lock, including Action commands,
// which run never opens.
DeConta::DeConta()
{
    for (const C& c : commands()) {
        Recordset rs;
        rs.setActiveConnection(connectionFor(c));
        rs.setLockType(c.lock);
        recordsets_.insert(QString::fromLatin1(c.name), rs);
    }
}

// Compares the command's connection name. Everything that is neither ContaCon nor ConBit gets
// ConConta.
Connection* DeConta::connectionFor(const Command& c)
{
    if (qstrcmp(c.connection, "ContaCon") == 0) return &ContaCon;
    if (qstrcmp(c.connection, "ConBit") == 0) return &ConBit;
    return &ConConta;
}

// Closes the open recordsets before their connections. State() being non-zero marks a recordset as
// open.
void DeConta::reset()
{
    for (auto it = recordsets_.begin(); it != recordsets_.end(); ++it)
        if (it->State())
            it->Close();
    ConConta.Close();
    ContaCon.Close();
    ConBit.Close();
}

// ConConta and ContaCon both get the accounting source, and ConBit gets the audit source. reset
// runs first so nothing stays open on the old sources.
void DeConta::configure(const DataSource& accounting, const DataSource& audit)
{
    reset();
    ConConta.setDataSource(accounting);
    ContaCon.setDataSource(accounting);
    ConBit.setDataSource(audit);
}

bool DeConta::hasCommand(const QString& command) const
{
    return findCommand(command) != nullptr;
}

// Names come back in table order.
QStringList DeConta::commandNames() const
{
    QStringList out;
    for (const C& c : commands())
        out << QString::fromLatin1(c.name);
    return out;
}

// Throws DbError for an unknown name, with the same message run uses.
Recordset& DeConta::rs(const QString& command)
{
    auto it = recordsets_.find(command);
    if (it == recordsets_.end())
        throw DbError(QStringLiteral("No existe el comando %1 en el entorno de datos.").arg(command));
    return *it;
}

void DeConta::run(const QString& command, const QVariantList& params)
{
    const C* c = findCommand(command);
    if (!c)
        throw DbError(QStringLiteral("No existe el comando %1 en el entorno de datos.").arg(command));
    Connection* conn = connectionFor(*c);
    // The statement runs with the params and nothing is returned. The command's recordset stays
    // untouched.
    if (c->kind == C::Action) {
        conn->ExecuteAction(QString::fromLatin1(c->sql), params);
        return;
    }
    Recordset& target = rs(command);
    // Running an open command again throws. The caller has to Close its recordset first.
    if (target.State())
        throw DbError(QStringLiteral("La operación no se permite si el objeto está abierto."));
    target.Open(QString::fromLatin1(c->sql), conn, c->lock, params);
    if (c->kind != C::Shape)
        return;

    // Parent/child: the child rows of every parent, related on the keys.
    Recordset children = conn->Execute(QString::fromLatin1(c->childSql), params);
    // Maps a key's text to the child rows that have that key. Each row stores its values in
    // childFields order.
    QHash<QString, QVector<QVector<QVariant>>> byKey;
    QStringList childFields;
    for (int i = 0; i < children.fieldCount(); ++i)
        childFields << children.fieldName(i);
    const int childKey = children.fieldIndex(QString::fromLatin1(c->childKey));
    // Rows are added in the child query's order, so each group keeps that ORDER BY. For
    // VistaPartidas, each entry's accounts stay in typing order.
    for (; !children.isEOF(); children.MoveNext()) {
        QVector<QVariant> row;
        for (int i = 0; i < childFields.size(); ++i)
            row << children.value(i);
        byKey[keyText(row[childKey])].push_back(row);
    }
    // One cell per parent row. Cells line up by position with the values that target.column
    // returns.
    QVector<QVariant> chapters;
    const QVariantList parentKeys = target.column(QString::fromLatin1(c->parentKey));
    for (const QVariant& k : parentKeys) {
        // Example: parents with keys 7, 9 and 12, and child rows with keys 7, 7 and 9, give
        // recordsets of 2, 1 and 0 rows. A parent with no children still gets an empty recordset
        // with the child fields.
        auto child = RecordsetPtr::create();
        child->setFields(childFields);
        child->OpenInMemory();
        for (const auto& row : byKey.value(keyText(k)))
            child->appendRow(row);
        // A recordset with rows starts on its first row. An empty one is left as opened.
        if (child->RecordCount() > 0)
            child->MoveFirst();
        chapters << QVariant::fromValue(child);
    }
    // Example: PartidaNoPosteada gains a column TransacNoPosteada that holds each unposted entry's
    // transactions.
    target.attachColumn(QString::fromLatin1(c->childField), chapters);
}
