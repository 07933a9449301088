/*
 * Seeds an empty accounting database with a demonstration set dated around a base date: chart of
 * accounts, journal entries, parameters, treasury receipts, budget payments, inventory, petty cash
 * and users. seed first builds the chart and the entry list in memory, optionally extended by the
 * showcase tables, and folds the opening entry and the prior month's movement into the account
 * totals. Only then does it write every table inside one runInTransaction call. writeEntries runs
 * before writeParameters because the parameters store the last key and official number it returns.
 * The whole data set moves with the base date, so entry, receipt and payment dates always fall in
 * or before the month in process.
 */
#include "DemoData.h"

#include "Alcaldia.h"
#include "AppSettings.h"
#include "ModConta.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <vector>

namespace DemoData {

namespace {

// The month in process is the base date's month, so that dates a newcomer
// types (the entry date completion fills the current month) fall inside it.
struct Period {
    // first is the 1st of the base date's month, and last is the 1st of the next month minus one
    // day. For a base date in March, that gives the 1st and the 31st of March.
    explicit Period(const QDate& d)
        : year(d.year()), month(d.month()), first(d.year(), d.month(), 1), last(first.addMonths(1).addDays(-1))
    {
    }
    // The days used by this file's tables go up to 22, which exists in every month. A larger k
    // would give an invalid QDate.
    QDate day(int k) const { return QDate(year, month, k); }
    // This is false in January, because the month before belongs to the previous year. Prior-month
    // entries and the closing snapshot are then skipped.
    bool hasPriorMonth() const { return month > 1; }
    // This gives the 1st of the previous month. In January it would fall in December of the year
    // before, so callers that write data check hasPriorMonth first.
    QDate priorMonthStart() const { return first.addMonths(-1); }

    int year, month;
    QDate first, last;
};

// Every amount passed here is a literal of this file, written with two decimals or as a whole
// number, so the parse is taken as given.
QVariant money(const char* amount)
{
    return QVariant::fromValue(Money::parse(QLatin1String(amount)).value());
}

// nullptr stands for NULL.
QVariant text(const char* s)
{
    // An empty string stays an empty text and is not turned into NULL. Receipts rely on this: an
    // empty bank number means cash, which is different from a missing value.
    return s ? QVariant(QString::fromUtf8(s)) : QVariant();
}

// Table and column names are fixed texts of this file; every value is bound.
void insert(Connection& c, const char* table, const char* columns, const QVariantList& values)
{
    // One "?" is added per value, so the column list must name exactly as many columns as there
    // are values. Three values give "?,?,?".
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    // Only the table and column names are spliced into the SQL text; each value is bound by
    // position.
    c.ExecuteAction(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(QLatin1String(table), QLatin1String(columns), marks.join(',')),
                    values);
}

constexpr const char* kMunicipality = "MUNICIPALIDAD DE EJEMPLO";
constexpr const char* kDepartment = "DEPARTAMENTO DE EJEMPLO";
// This is the cash account of the chart; writeParameters stores it as the cash account in
// ParametroCont.
constexpr const char* kCashAccount = "11100101";
// writeParameters stores this as CtaResultadoPeriodo.
constexpr const char* kPeriodResult = "32100101";
// writeParameters stores this as CtaResultadoNeto.
constexpr const char* kPriorResults = "32100102";

// ---- Chart of accounts ------------------------------------------------------

// Code groups of 1, 2, 3, 6 and 8 characters: a code's length gives its
// level and its parent is its prefix of the group above. Only the last group
// takes entries.
constexpr int kGroupLength[] = {1, 2, 3, 6, 8};
// This counts the code groups, five in all; a code's level runs from 1 to this value.
constexpr int kLevels = int(std::size(kGroupLength));

// One account as it is written to Catalogo. Only the top-level rows carry a type, and only the
// bank accounts carry a bank number and kind.
struct ChartRow {
    const char* code;
    const char* name;
    int type = 0;              // only on the top level; the rest inherit it
    const char* bankNumber = "";
    int bankKind = 0;          // 1 cheque account, 0 savings
    const char* parent = nullptr;   // fund codes: a dash breaks the groups of digits
};

// buildChart looks up each top-level type by a code's first character, so each top-level row must
// come before the rows under it.
const ChartRow kChart[] = {
    {"1", "ACTIVO", 10},
    {"11", "ACTIVO CORRIENTE"},
    {"111", "CAJA Y BANCOS"},
    {"111001", "CAJA"},
    {"11100101", "CAJA GENERAL"},
    {"111002", "BANCOS"},
    {"11100201", "BANCO UNO CUENTA DE CHEQUES", 0, "1001234567", 1},
    {"11100202", "BANCO UNO CUENTA DE AHORRO", 0, "2009876543", 0},
    {"112", "CUENTAS POR COBRAR"},
    {"112001", "IMPUESTOS POR COBRAR"},
    {"11200101", "IMPUESTO BIENES INMUEBLES POR COBRAR"},
    {"12", "ACTIVO NO CORRIENTE"},
    {"121", "BIENES MUEBLES"},
    {"121001", "MOBILIARIO Y EQUIPO"},
    {"12100101", "MOBILIARIO Y EQUIPO DE OFICINA"},
    {"2", "PASIVO", 20},
    {"21", "PASIVO CORRIENTE"},
    {"211", "CUENTAS POR PAGAR"},
    {"211001", "PROVEEDORES"},
    {"21100101", "PROVEEDORES LOCALES"},
    {"22", "PASIVO NO CORRIENTE"},
    {"221", "PRESTAMOS POR PAGAR"},
    {"221001", "PRESTAMOS BANCARIOS"},
    {"22100101", "PRESTAMO BANCO UNO"},
    {"3", "PATRIMONIO", 30},
    {"31", "PATRIMONIO MUNICIPAL"},
    {"311", "CAPITAL MUNICIPAL"},
    {"311001", "CAPITAL MUNICIPAL"},
    {"31100101", "CAPITAL MUNICIPAL"},
    {"32", "RESULTADOS"},
    {"321", "RESULTADOS ACUMULADOS"},
    {"321001", "RESULTADOS"},
    {"32100101", "RESULTADO DEL PERIODO"},
    {"32100102", "RESULTADOS DE AÑOS ANTERIORES"},
    {"4", "INGRESOS", 40},
    {"41", "INGRESOS TRIBUTARIOS"},
    {"411", "IMPUESTOS"},
    {"411001", "IMPUESTOS SOBRE PROPIEDAD E INGRESOS"},
    {"41100101", "IMPUESTO SOBRE BIENES INMUEBLES"},
    {"41100102", "IMPUESTO PERSONAL"},
    {"42", "INGRESOS NO TRIBUTARIOS"},
    {"421", "TASAS Y SERVICIOS"},
    {"421001", "TASAS POR SERVICIOS"},
    {"42100101", "TASA POR SERVICIOS MUNICIPALES"},
    {"421002", "RECARGOS E INTERESES"},
    {"42100201", "RECARGOS"},
    {"42100202", "INTERESES MORATORIOS"},
    {"5", "GASTOS", 50},
    {"51", "GASTOS DE FUNCIONAMIENTO"},
    {"511", "SERVICIOS PERSONALES"},
    {"511001", "SUELDOS Y SALARIOS"},
    {"51100101", "SUELDOS Y SALARIOS PERMANENTES"},
    {"512", "SERVICIOS NO PERSONALES"},
    {"512001", "SERVICIOS BASICOS"},
    {"51200101", "ENERGIA ELECTRICA"},
    {"52", "GASTOS FINANCIEROS"},
    {"521", "INTERESES DE LA DEUDA"},
    {"521001", "INTERESES PRESTAMOS INTERNOS"},
    {"52100101", "INTERESES SOBRE PRESTAMOS"},
};

// What the showcase adds to the chart: a capital account for the funds and
// the fund accounts the sources-and-uses-of-funds statement groups: current
// ("1-1") and non-current ("1-2") assets and current liabilities ("2-11") of
// the general fund, whose fund code is "01".
const ChartRow kFundChart[] = {
    {"31100102", "PATRIMONIO DE LOS FONDOS"},
    {"1-1", "ACTIVO CORRIENTE POR FONDOS", 0, "", 0, "1"},
    {"1-101", "FONDO GENERAL", 0, "", 0, "1-1"},
    {"1-10101", "EFECTIVO DEL FONDO GENERAL", 0, "", 0, "1-101"},
    {"1-10102", "DEPOSITOS DEL FONDO GENERAL", 0, "", 0, "1-101"},
    {"1-2", "ACTIVO NO CORRIENTE POR FONDOS", 0, "", 0, "1"},
    {"1-201", "FONDO GENERAL", 0, "", 0, "1-2"},
    {"1-20101", "EQUIPO DEL FONDO GENERAL", 0, "", 0, "1-201"},
    {"2-11", "PASIVO CORRIENTE POR FONDOS", 0, "", 0, "2"},
    {"2-1101", "FONDO GENERAL", 0, "", 0, "2-11"},
    {"2-110101", "CUENTAS POR PAGAR DEL FONDO GENERAL", 0, "", 0, "2-1101"},
};

// The in-memory form of a chart row. Top-level accounts have an empty parent, and that empty
// parent is what ends the upward walk in addOpeningTotals.
struct Account {
    QString code, parent;
    const ChartRow* row = nullptr;
    int level = 0;
    int type = 0;
    bool operable = false;  // only the accounts without children take entries
    Money debit, credit;   // accumulated totals
    Money monthDebit, monthCredit;   // movement of the closed month before
};

// ---- Journal entries ------------------------------------------------------

enum class When { YearStart, PriorMonth, InMonth };

// The amount is decimal text; money() and Money::parse turn it into a Money value.
struct Line {
    const char* account;
    char side;             // 'D' debit, 'C' credit
    const char* amount;
};

// type is a document code of writeParameters' list, and the line sides must balance for the entry
// to be a valid one.
struct Entry {
    const char* type;
    const char* document;
    When when;
    int day;
    const char* description;
    std::vector<Line> lines;
};

// The opening entry lines each sit on a different account: saving an
// opening entry refuses a second line on an account it has totalled. Keys
// follow this order; the closed month's entries follow their dates, so
// that its official numbers run in date order.
const Entry kEntries[] = {
    {"PI", "1", When::YearStart, 1, "Partida de apertura del ejercicio",
     {{"11100101", 'D', "30000.00"}, {"11100201", 'D', "200000.00"}, {"11100202", 'D', "50000.00"},
      {"11200101", 'D', "20000.00"}, {"12100101", 'D', "400000.00"}, {"21100101", 'C', "60000.00"},
      {"22100101", 'C', "300000.00"}, {"31100101", 'C', "300000.00"}, {"32100102", 'C', "40000.00"}}},
    {"PD", "PD-100", When::PriorMonth, 15, "Abono a proveedores",
     {{"21100101", 'D', "10000.00"}, {"11100201", 'C', "10000.00"}}},
    {"PD", "PD-001", When::InMonth, 10, "Pago de planilla de sueldos",
     {{"51100101", 'D', "25000.00"}, {"11100201", 'C', "25000.00"}}},
    {"PD", "PD-002", When::InMonth, 18, "Venta de bases de licitacion",
     {{"11100101", 'D', "1000.00"}, {"42100101", 'C', "1000.00"}}},
};

// What the showcase adds to the entries: the fund accounts' opening lines,
// income and expenses in the closed month, and movement on the funds.
const Line kFundOpeningLines[] = {
    {"1-10101", 'D', "15000.00"}, {"1-10102", 'D', "5000.00"}, {"1-20101", 'D', "8000.00"},
    {"2-110101", 'C', "3000.00"}, {"31100102", 'C', "25000.00"},
};
// These are appended after kEntries, so the base entries keep their keys and numbers whether or
// not the showcase is on.
const Entry kShowcaseEntries[] = {
    {"PD", "PD-101", When::PriorMonth, 16, "Cobro del impuesto personal",
     {{"11100101", 'D', "4000.00"}, {"41100102", 'C', "4000.00"}}},
    {"PD", "PD-102", When::PriorMonth, 20, "Pago de energia electrica",
     {{"51200101", 'D', "1500.00"}, {"11100201", 'C', "1500.00"}}},
    {"PD", "PD-103", When::PriorMonth, 22, "Pago a proveedores del fondo general",
     {{"2-110101", 'D', "1000.00"}, {"1-10101", 'C', "1000.00"}}},
    {"PD", "PD-003", When::InMonth, 20, "Deposito del efectivo del fondo general",
     {{"1-10102", 'D', "2000.00"}, {"1-10101", 'C', "2000.00"}}},
};

// ---- Treasury receipts and budget payments of the month ---------------------

struct Receipt {
    // This number keys the receipt; its ReceiptLine rows refer to it.
    int number;
    int day;
    const char* description;   // NULL: the transfer writes its own text
    const char* bankNumber;    // '' : cash
    // A non-zero value marks the receipt as annulled; 5003 is the annulled one.
    int annulled;
};
// All three receipts are dated in the month in process and are written with SentToCont 0.
const Receipt kReceipts[] = {
    {5001, 3, "Pago impuesto bienes inmuebles", "", 0},
    {5002, 5, nullptr, "1001234567", 0},
    {5003, 5, "Pago impuesto bienes inmuebles", "", 1},
};

// Each line refers to its receipt by number, so a receipt can have several lines; 5002 has two.
struct ReceiptLine {
    int receipt;
    const char* income;
    const char* value;
    const char* surcharge;
    const char* interest;
};
// Receipt 5001 carries 1,200.00 of value plus 60.00 of surcharge and 24.00 of interest.
const ReceiptLine kReceiptLines[] = {
    {5001, "11101", "1200.00", "60.00", "24.00"},
    {5002, "11201", "350.00", "0", "0"},
    {5002, "14101", "150.00", "0", "0"},
    {5003, "11101", "500.00", "0", "0"},
};

// Each treasury income code maps to a ledger account; kind is written to both income tables.
struct IncomeCode {
    const char* income;
    const char* account;
    int kind;   // 1 tax, 3 service, 0 neither (where surcharge and interest go)
};
// 15101 and 15201 are the codes that SystemParam names for surcharges and interest, and they lead
// to the accounts for surcharges and late interest.
const IncomeCode kIncomeCodes[] = {
    {"11101", "41100101", 1}, {"11201", "41100102", 1}, {"14101", "42100101", 3},
    {"15101", "42100201", 0}, {"15201", "42100202", 0},
};

// Characters 13 to 15 of an expense code are its object code.
struct ExpenseCode {
    const char* code;
    const char* account;
    const char* description;
};
// The account is the ledger account that a payment on the code is charged to; the code's object
// 761 goes to the loan account and 741 to loan interest.
const ExpenseCode kExpenseCodes[] = {
    {"010101000100211", "51200101", "Energia electrica"},
    {"010101000100761", "22100101", "Amortizacion de prestamos"},
    {"010101000100741", "52100101", "Intereses de prestamos"},
    {"010101000100111", "51100101", "Sueldos y salarios"},
};

// seq keys the payment and its PaymentLine rows; loan matches NoPrestamo in CTrl_FinGenerales when
// it is not empty.
struct Payment {
    int seq;
    int day;
    const char* number;
    const char* type;
    const char* orderRef;
    const char* detail;
    const char* ledgerAccount;
    const char* loan;
};
// 703 is a transfer, not a cheque: never turned into an entry, yet flagged
// with the rest of the month.
const Payment kPayments[] = {
    {701, 8, "000125", "CK", "OP-045", "Pago de energia electrica", "11100201", ""},
    {702, 12, "000126", "CK", "OP-046", "Pago cuota prestamo Banco Uno", "11100201", "PR-001"},
    {703, 12, "TR-0007", "TR", "", "Traslado entre cuentas bancarias", "11100201", ""},
};

// Lines refer to their payment by seq; payment 702 splits into capital and interest.
struct PaymentLine {
    int seq;
    const char* code;
    const char* amount;
};
// These total 3,200.00 for 701, 9,500.00 for 702 and 100.00 for 703.
const PaymentLine kPaymentLines[] = {
    {701, "010101000100211", "3200.00"},
    {702, "010101000100761", "8000.00"},
    {702, "010101000100741", "1500.00"},
    {703, "010101000100211", "100.00"},
};

// ---- Other registers ----------------------------------------------------------

struct Asset {
    // yearsBack is subtracted from the period's year to give Anio, so 1 places a row in the year
    // before.
    const char* number;
    const char* description;
    int quantity;
    const char* unitValue;
    const char* assignedTo;
    const char* post;
    const char* place;
    int yearsBack;
    int kind;
};
// One row of the year before, so the year list shows two years.
const Asset kAssets[] = {
    {"INV-0001", "Terreno del plantel municipal", 1, "250000.00", "Alcaldia", "N/A", "Barrio El Centro", 0, 1},
    {"INV-0101", "Escritorio metalico", 4, "3500.00", "Maria Lopez", "Tesorera", "Tesoreria", 0, 3},
    {"INV-0102", "Computadora de escritorio", 2, "18000.00", "Juan Perez", "Contador", "Contabilidad", 0, 3},
    {"INV-0001", "Terreno del plantel municipal", 1, "250000.00", "Alcaldia", "N/A", "Barrio El Centro", 1, 1},
};

// Petty-cash count: 4,225.00 in cash plus 750.00 in vouchers against a
// fund of 5,000.00 leaves a shortage of 25.00.
struct Notes {
    // A row's cash is its count times its denomination; the four rows add up to 3,000 + 1,000 +
    // 200 + 25.
    int count;
    const char* denomination;
};
// Denominations are Money texts with no decimals.
const Notes kNotes[] = {{6, "500"}, {10, "100"}, {4, "50"}, {25, "1"}};

// Each voucher is dated on a day of the month in process and is linked to the same petty-cash
// count.
struct Voucher {
    int day;
    const char* invoice;
    const char* description;
    const char* value;
};
const Voucher kVouchers[] = {
    {2, "F-0012", "Compra de papeleria", "450.00"},
    {4, "R-0087", "Transporte", "300.00"},
};

// A user row becomes one Usuario row and one UsuarioModulo row for module CG.
struct User {
    const char* code;   // nullptr: the demo user of the settings
    int level;          // 0 everything, 1 accountant, 2 assistant, 3 inquiries
    int state;          // 0 active
};
// The last user has state 1, so it is an inactive user with the inquiries level.
const User kUsers[] = {
    {nullptr, 0, 0}, {"CONTA", 1, 0}, {"AUXILIAR", 2, 0}, {"CONSULTA", 3, 0}, {"INACTIVO", 3, 1},
};

// ---- Writers ------------------------------------------------------------------

std::vector<const ChartRow*> chartRows(bool showcase)
{
    // These point into static arrays, so Account::row stays valid for the program's life. The fund
    // rows come last so that each one's parent is already built.
    std::vector<const ChartRow*> rows;
    for (const ChartRow& r : kChart)
        rows.push_back(&r);
    if (showcase)
        for (const ChartRow& r : kFundChart)
            rows.push_back(&r);
    return rows;
}

std::vector<Entry> entries(bool showcase)
{
    // The tables are copied so the showcase can extend the opening entry without touching
    // kEntries. Only the "PI" entry receives the fund opening lines.
    std::vector<Entry> out(std::begin(kEntries), std::end(kEntries));
    if (showcase) {
        for (Entry& e : out)
            if (qstrcmp(e.type, "PI") == 0)
                e.lines.insert(e.lines.end(), std::begin(kFundOpeningLines), std::end(kFundOpeningLines));
        // Appending at the end leaves the base entries' keys and official numbers unchanged.
        out.insert(out.end(), std::begin(kShowcaseEntries), std::end(kShowcaseEntries));
    }
    return out;
}

// Turns rows into accounts with level, parent, type and operable flag, and throws on a code it
// cannot place.
std::vector<Account> buildChart(const std::vector<const ChartRow*>& rows)
{
    std::vector<Account> chart;
    QHash<QString, int> topType;
    for (const ChartRow* row : rows) {
        const ChartRow& r = *row;
        Account a;
        a.code = QString::fromLatin1(r.code);
        a.row = &r;
        // A code's level is its group's position. "111001" has 6 characters, which matches the
        // fourth group, so its level is 4.
        for (int i = 0; i < kLevels; ++i)
            if (a.code.size() == kGroupLength[i])
                a.level = i + 1;
        // Fund codes follow no group length, so their level is one more than their parent's. That
        // parent must already be in chart: "1-1" gets level 2 under "1", and "1-101" gets level 3.
        if (r.parent) {
            a.parent = QString::fromLatin1(r.parent);
            // The level found from the length is discarded: "1-1" has 3 characters and would
            // otherwise count as level 3.
            a.level = 0;
            for (const Account& up : chart)
                if (up.code == a.parent)
                    a.level = up.level + 1;
        }
        // A code that matches no group length, or a fund code whose parent is not already in the
        // chart, ends with level 0.
        if (a.level == 0)
            throw DbError(QStringLiteral("Código de cuenta de demostración no válido: %1").arg(a.code));
        if (a.level == 1)
            topType.insert(a.code, r.type);
        else if (a.parent.isEmpty())
            a.parent = a.code.left(kGroupLength[a.level - 2]);
        // The type comes from the top-level row named by the first character, so "2-110101" takes
        // the type of "2".
        a.type = topType.value(a.code.left(1));
        chart.push_back(a);
    }
    // The top-level accounts add an empty parent to this set; no code is empty, so it does not
    // affect any account.
    QSet<QString> parents;
    for (const Account& a : chart)
        parents.insert(a.parent);
    for (Account& a : chart)
        a.operable = !parents.contains(a.code);
    return chart;
}

// A prior-month entry with day 15 lands on the 15th of the previous month; an opening entry lands
// on a day of January of the period's year.
QDate entryDate(const Entry& e, const Period& p)
{
    switch (e.when) {
    case When::YearStart: return QDate(p.year, 1, e.day);
    case When::PriorMonth: return p.priorMonthStart().addDays(e.day - 1);
    case When::InMonth: return p.day(e.day);
    }
    // This is reached only if the switch is missing a case, and it returns an invalid QDate.
    return {};
}

// Saving an opening entry adds each line to its account and to every
// account above it; the chart starts as that save leaves it. The closed
// month's snapshot holds that month's movement besides, carried up the
// same way.
void addOpeningTotals(std::vector<Account>& chart, const std::vector<Entry>& all)
{
    // An account code missing from the chart gives a null pointer here, so its line is skipped.
    QHash<QString, Account*> byCode;
    for (Account& a : chart)
        byCode.insert(a.code, &a);
    for (const Entry& e : all) {
        const bool opening = qstrcmp(e.type, "PI") == 0;
        // Entries of the month in process are left out, so they are not in Catalogo's accumulated
        // totals or in the snapshot.
        if (!opening && e.when != When::PriorMonth)
            continue;
        for (const Line& l : e.lines) {
            const Money amount = Money::parse(QLatin1String(l.amount)).value();
            // The walk climbs through parents until it reaches the empty parent of a top-level
            // account. The 30,000.00 debit on "11100101" is added to it and to "111001", "111",
            // "11" and "1".
            for (Account* a = byCode.value(QLatin1String(l.account)); a; a = byCode.value(a->parent)) {
                if (opening)
                    (l.side == 'D' ? a->debit : a->credit) += amount;
                else
                    (l.side == 'D' ? a->monthDebit : a->monthCredit) += amount;
            }
        }
    }
}

// lastKey ends as the number of entries written, and lastNumber as the number of those dated
// before the month in process.
struct Counters {
    int lastKey = 0;
    int lastNumber = 0;
};

// Keys run in order from 1. Entries dated before the month in process belong
// to closed months and carry their official number; the others have none yet.
Counters writeEntries(Connection& c, const Period& p, const std::vector<Entry>& all)
{
    Counters n;
    for (const Entry& e : all) {
        // In January the prior-month entries are skipped altogether, so they take no key.
        if (e.when == When::PriorMonth && !p.hasPriorMonth())
            continue;
        const QDate date = entryDate(e, p);
        const int key = ++n.lastKey;
        QVariant number;
        // With a March base date and no showcase, the opening entry gets number 1, PD-100 gets 2,
        // and the two March entries get none, so the counters end at 4 and 2. In January the
        // opening entry falls on the month's first day, so it stays unnumbered.
        if (date < p.first)
            number = ++n.lastNumber;
        // Every entry is written with Posteada 0, including the opening entry.
        insert(c, "Partida",
               "PartSequencial, NumPartida, TipoDocumento, NumDocumento, FechaPartida, DescripcionPartida, "
               "Posteada, PosteadaDesde",
               {key, number, text(e.type), text(e.document), date, text(e.description), 0, QStringLiteral("CG")});
        for (const Line& l : e.lines) {
            // Each line puts its amount on one side and a zero Money on the other.
            const QVariant amount = money(l.amount), zero = QVariant::fromValue(Money());
            insert(c, "Transaccion", "PartSequencial, CtaContable, Debito, Credito",
                   {key, text(l.account), l.side == 'D' ? amount : zero, l.side == 'D' ? zero : amount});
        }
    }
    return n;
}

// Monthly columns start at zero; the accumulated columns take the opening totals from
// addOpeningTotals, and FechaCreada is the base date.
void writeChart(Connection& c, const std::vector<Account>& chart, const Period& p, const QDate& created)
{
    const QVariant zero = QVariant::fromValue(Money());
    for (const Account& a : chart) {
        insert(c, "Catalogo",
               "CtaContable, CtaMayor, NombreCta, FechaCreada, Operable, TipoCta, NivelCuenta, DebitoMensual, "
               "CreditoMensual, DebitoAcumulado, CreditoAcumulado, Prestamo, CtaBanco, TpoBanco",
               {a.code, a.parent, text(a.row->name), created, a.operable ? 1 : 0, a.type, a.level, zero,
                zero, QVariant::fromValue(a.debit), QVariant::fromValue(a.credit), 0, text(a.row->bankNumber),
                a.row->bankKind});
    }
    // The snapshot of the previous month, so the statements of a closed
    // month have data: the month's movement and the balance carried into it.
    if (p.hasPriorMonth())
        for (const Account& a : chart)
            insert(c, "Cierre", "CtaContable, MesCerrado, Debito, Credito, SaldoDebe, SaldoHaber",
                   {a.code, p.priorMonthStart(), QVariant::fromValue(a.monthDebit),
                    QVariant::fromValue(a.monthCredit), QVariant::fromValue(a.debit), QVariant::fromValue(a.credit)});
}

// Writes the module's parameters and reference tables; n must come from writeEntries on the same
// data.
void writeParameters(Connection& c, const Period& p, const Counters& n)
{
    insert(c, "Parametro", "CodMuni, NombreMuni, NombreDepto",
           {QStringLiteral("010101"), text(kMunicipality), text(kDepartment)});
    // In January the year-end closing of the year before is still pending:
    // its window wants the month in process to follow the closing date.
    const QDate yearEnd(p.hasPriorMonth() ? p.year : p.year - 1, 12, 31);
    // SeqPartidaActual and NumPartidaActual take the last key and the last official number, so the
    // next saved entry continues after the seeded ones. The active month and the budget month are
    // both the month in process.
    insert(c, "ParametroCont",
           "FechaCierreAnual, MesActivoInicio, MesActivoFin, TipoNumPartidas, SeqPartidaActual, NombreEmpresa, "
           "RtnEmpresa, CtaResultadoPeriodo, CtaResultadoNeto, InicioSistema, NumPartidaActual, "
           "MesActivoInicioPres, MesActivoFinPres, CtaContableCaja, NombreDepartamento, ModuloEnUso, CtaCaja, CtaBanco",
           {yearEnd, p.first, p.last, QStringLiteral("M"), n.lastKey, text(kMunicipality),
            QStringLiteral("00000000000001"), text(kPeriodResult), text(kPriorResults), QDate(p.year, 1, 1),
            n.lastNumber, p.first, p.last, text(kCashAccount), text(kDepartment), 0, QStringLiteral("001"),
            QStringLiteral("002")});

    // "PI" and "PD" are the types used by the seeded entries.
    const struct { const char* code; const char* name; const char* side; } documents[] = {
        {"PI", "Partida de Apertura", "D"}, {"R", "Recibo de Tesoreria", "D"},
        {"C", "Cheque", "C"}, {"PD", "Partida de Diario", "D"},
    };
    for (const auto& d : documents)
        insert(c, "Documento", "CodigoDoc, NombreDoc, TipoMovDoc", {text(d.code), text(d.name), text(d.side)});

    // The codes 10 to 50 are the types set on the chart's top-level rows.
    const struct { const char* code; const char* name; int kind; } types[] = {
        {"10", "Activos", 0}, {"20", "Pasivos", 1}, {"30", "Patrimonio", 2},
        {"40", "Ingresos", 3}, {"50", "Gastos", 4}, {"60", "Cuentas de Orden", 5},
    };
    for (const auto& t : types)
        insert(c, "TipoCuenta", "CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta", {text(t.code), text(t.name), t.kind});

    insert(c, "Moneda", "CodigoMoneda, NombreMoneda", {QStringLiteral("L"), QStringLiteral("Lempira")});
    insert(c, "Moneda", "CodigoMoneda, NombreMoneda", {QStringLiteral("D"), QStringLiteral("Dolar")});
    // There is one dollar rate, dated on the 1st of the month in process.
    insert(c, "TasaCambio", "CodigoMoneda, FechaTasaCambio, TasaCambioVenta, TasaCambioCompra",
           {QStringLiteral("D"), p.first, 24.8, 24.6});

    // Names the old chart gave; none of these codes is in the current chart.
    const struct { const char* code; const char* name; } oldNames[] = {
        {"1105", "Caja chica (catalogo anterior)"}, {"4101", "Impuestos (catalogo anterior)"},
    };
    // Both rows have the fixed year 2013 and TpoMod 2.
    for (const auto& o : oldNames)
        insert(c, "Proyectos", "CtaEgreso, Proyecto, Anio, TpoMod", {text(o.code), text(o.name), 2013, 2});
}

// Each income code goes both to the table that maps it to an account and to CuentaIngreso_A with
// its kind. SystemParam then names the codes for surcharges and interest.
void writeTreasury(Connection& c, const Period& p)
{
    for (const IncomeCode& i : kIncomeCodes) {
        insert(c, "CuentaIngreso", "CtaIngreso, CtaContable, Tipo", {text(i.income), text(i.account), i.kind});
        insert(c, "CuentaIngreso_A", "CtaIngreso, Tipo", {text(i.income), i.kind});
    }
    insert(c, "SystemParam", "CtaIngresoRecargoImp, CtaIngresoRecargoServ, CtaIngresoIntImp, CtaIngresoIntServ",
           {QStringLiteral("15101"), QStringLiteral("15101"), QStringLiteral("15201"), QStringLiteral("15201")});
    for (const Receipt& r : kReceipts)
        insert(c, "Recibo", "NumRecibo, FechaRecibo, DescRecibo, CtaBanco, ReciboAnulado, SentToCont",
               {r.number, p.day(r.day), text(r.description), text(r.bankNumber), r.annulled, 0});
    // Surcharge and interest amounts of "0" are still written as Money values, not as NULL.
    for (const ReceiptLine& l : kReceiptLines)
        insert(c, "ReciboDet", "NumRecibo, CtaIngreso, ValorUnitReciboDet, Recargo, Interes",
               {l.receipt, text(l.income), money(l.value), money(l.surcharge), money(l.interest)});
}

// Expense codes start with zero available and executed amounts. The three payments and their lines
// are dated in the month and written with SentToCont 0.
void writeBudget(Connection& c, const Period& p)
{
    const QVariant zero = QVariant::fromValue(Money());
    for (const ExpenseCode& e : kExpenseCodes)
        insert(c, "CatalogoEgreso",
               "CtaEgreso, CtaContable, CtaContableCred, Descripcion, CtaEgresoMayor, Disponible, Ejecutado, "
               "DisponibleMes, EjecutadoMes, ComprometidoMes",
               {text(e.code), text(e.account), QVariant(), text(e.description), QVariant(), zero, zero, zero, zero,
                zero});
    for (const Payment& m : kPayments)
        insert(c, "MovPresEgEnc",
               "SeqMovPresEg, FechaMovPresEg, ActaMovPresEg, TipoMovPresEg, DocRefMovPresEg, DetalleMovPresEg, "
               "CtaBanco, SentToCont, NoPrestamo",
               {m.seq, p.day(m.day), text(m.number), text(m.type), text(m.orderRef), text(m.detail),
                text(m.ledgerAccount), 0, text(m.loan)});
    for (const PaymentLine& l : kPaymentLines)
        insert(c, "MovPresEgDet", "SeqMovPresEg, CtaEgreso, AmpliaPresEg, TasaCambioMovPresEg",
               {l.seq, text(l.code), money(l.amount), 1});

    // The loan paid by cheque 702; object 741 is its interest, the rest capital.
    insert(c, "CTrl_FinGenerales",
           "NoPrestamo, Entidad, NoActa, NoDictamen, NoConvenio, Inicio, Final, Plazo, Tasa, MontoFin, MontoDes, UsoFin",
           {QStringLiteral("PR-001"), QStringLiteral("Banco Uno, S.A."), QStringLiteral("ACTA-015"),
            QStringLiteral("DICT-003"), QStringLiteral("CONV-07"), QDate(p.year - 1, 7, 1), QDate(p.year + 4, 6, 30),
            60, 12.5, money("300000.00"), money("300000.00"), QStringLiteral("Construccion del mercado municipal")});
    // Only object 741 is listed here, so for payment 702 only the 1,500.00 line counts as
    // interest.
    insert(c, "CTrl_FinInt", "CtaEgreso", {QStringLiteral("741")});
}

// The asset rows, and a petty-cash count whose notes and vouchers hang off the key that the insert
// of its header returns.
void writeRegisters(Connection& c, const Period& p)
{
    for (const Asset& a : kAssets)
        insert(c, "Inventario", "NoInv, Descripcion, Cantidad, ValorUnitario, AsignadoA, Cargo, Ubicacion, Anio, Tipo",
               {text(a.number), text(a.description), a.quantity, money(a.unitValue), text(a.assignedTo),
                text(a.post), text(a.place), p.year - a.yearsBack, a.kind});

    // RETURNING gives back the generated IdGenerales. The child rows below need it, so an ordinary
    // insert would not do here. Disponibilidad 5,000.00 is the fund being counted.
    const QVariant count = c.scalar(
        QStringLiteral("INSERT INTO CCH_Generales (Fecha, Hora, Responsable, IdResponsable, NombreEmpleado, "
                       "IdEmpleado, Testigos, CodUsuario, Disponibilidad) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                       "RETURNING IdGenerales"),
        {p.day(6), QStringLiteral("10:30"), QStringLiteral("Maria Lopez"), QStringLiteral("0801198012345"),
         QStringLiteral("Juan Perez"), QStringLiteral("0801197512345"), QStringLiteral("Ana Ruiz"), QString(""),
         money("5000.00")});
    // Without a key the notes and vouchers would have no header to point to, so seeding stops
    // here.
    if (!count.isValid() || count.isNull())
        throw DbError(QStringLiteral("No se obtuvo la clave del arqueo de caja chica de demostración."));
    for (const Notes& b : kNotes)
        insert(c, "CCH_Billetes", "Cantidad, Denominacion, IdGeneralesB", {b.count, money(b.denomination), count});
    for (const Voucher& v : kVouchers)
        insert(c, "CCH_Gastos", "Fecha, Factura, DescGasto, Valor, IdGeneralesCH",
               {p.day(v.day), text(v.invoice), text(v.description), money(v.value), count});
}

// Every user gets the same password, passed through CifraClave once; only the state and the module
// level differ between users.
void writeUsers(Connection& c, const QString& demoUser, const QString& password)
{
    const QString scrambled = Alcaldia::CifraClave(password);
    for (const User& u : kUsers) {
        // The entry with no code becomes the configured demo user, so its name follows the
        // settings.
        const QString code = u.code ? QString::fromLatin1(u.code) : demoUser;
        insert(c, "Usuario", "UsuarioCod, UsuarioPass, UsuarioEstado", {code, scrambled, u.state});
        insert(c, "UsuarioModulo", "UsuarioCod, ModuloCod, UMLevel", {code, QStringLiteral("CG"), u.level});
    }
}

} // namespace

// seed writes exactly one ParametroCont row, so this is true after a successful seed.
bool hasParameters(Connection& c)
{
    return c.scalar(QStringLiteral("select count(*) from ParametroCont")).toInt() > 0;
}

// The setting "demo/usuario" is read with its environment variable name and with kDemoUser as the
// default.
QString demoUser()
{
    return AppSettings::value(QStringLiteral("demo/usuario"), "VELKO_DEMO_USER", QLatin1String(kDemoUser));
}

// The base date and the password are checked before anything is written, and the chart and totals
// are built in memory. A bad chart row therefore throws before the transaction starts.
void seed(Connection& c, const QDate& baseDate, bool showcase)
{
    if (!baseDate.isValid())
        throw DbError(QStringLiteral("Fecha base no válida para los datos de demostración."));
    const QString user = demoUser();
    const QString password = AppSettings::value(QStringLiteral("demo/clave"), "VELKO_DEMO_PASSWORD");
    if (password.isEmpty())
        throw DbError(QStringLiteral("Falta la clave del usuario de demostración en la configuración (demo/clave)."));

    const Period period(baseDate);
    const std::vector<Entry> all = entries(showcase);
    std::vector<Account> chart = buildChart(chartRows(showcase));
    addOpeningTotals(chart, all);

    runInTransaction(c, [&] {
        // writeEntries runs first, as the argument, so the parameters get its final key and
        // number.
        writeParameters(c, period, writeEntries(c, period, all));
        // The chart is written after the entries, and both exist before RegistraAperturasVigentes
        // is called.
        writeChart(c, chart, period, baseDate);
        // The chart holds the opening entry's posting; it is recorded as
        // saving the entry would have.
        ModConta::RegistraAperturasVigentes(c);
        // These are independent of the ledger tables and of each other, apart from the petty-cash
        // rows that writeRegisters links by key.
        writeTreasury(c, period);
        writeBudget(c, period);
        writeRegisters(c, period);
        writeUsers(c, user, password);
    });
}

} // namespace DemoData
