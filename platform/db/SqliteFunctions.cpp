#include "SqliteFunctions.h"

#include "Money.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

const char* const kInexactMarker = "importe inexacto: ";
const char* const kUnreadableMarker = "importe ilegible: ";
const char* const kBeyondMarker = "importe excedido: ";
const char* const kSumBeyondMarker = "suma excedida: ";

namespace {

// SQLite's aggregate memory is only 8-byte aligned, so the 128-bit total is
// kept in two halves and copied in and out.
struct SumState {
    unsigned char raw[sizeof(__int128)];   // ten-thousandths
    bool any;
    bool allInteger;
    __int128 get() const { __int128 v; std::memcpy(&v, raw, sizeof v); return v; }
    void add(__int128 x) { const __int128 v = get() + x; std::memcpy(raw, &v, sizeof v); }
};

// Text of a money value in ten-thousandths, parsed exactly.
bool parseDecimal(const char* s, __int128* out)
{
    while (*s == ' ') ++s;
    bool neg = false;
    if (*s == '-' || *s == '+') { neg = *s == '-'; ++s; }
    __int128 units = 0;
    int digits = 0;
    while (*s >= '0' && *s <= '9') { units = units * 10 + (*s - '0'); ++s; ++digits; }
    __int128 frac = 0;
    int fd = 0;
    if (*s == '.') {
        ++s;
        while (*s >= '0' && *s <= '9') {
            if (fd < 4) { frac = frac * 10 + (*s - '0'); ++fd; }
            else if (fd == 4) { if (*s >= '5') ++frac; ++fd; }
            ++s; ++digits;
        }
    }
    while (*s == ' ') ++s;
    if (*s != '\0' || digits == 0) return false;
    for (int i = fd < 4 ? fd : 4; i < 4; ++i) frac *= 10;
    const __int128 v = units * 10000 + frac;
    *out = neg ? -v : v;
    return true;
}

// A REAL no money column can hold (1e+15 left by an old version).
bool unreadableReal(double d) { return !std::isfinite(d) || std::fabs(d) >= 1e15; }

// Whether a total leaves what a money column can hold (10^15 and beyond).
bool beyondMoney(__int128 raw) { return raw > Money::kMaxRaw || raw < -Money::kMaxRaw; }

void fail(sqlite3_context* ctx, const char* marker, const std::string& value)
{
    const std::string why = std::string(marker) + value;
    sqlite3_result_error(ctx, why.c_str(), -1);
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!st) { sqlite3_result_error_nomem(ctx); return; }
    if (!st->any) { st->allInteger = true; }
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        st->add(__int128(sqlite3_value_int64(argv[0])) * 10000);
        break;
    case SQLITE_FLOAT: {
        // A REAL no money column can hold makes the total unreadable: the
        // statement fails saying so, rather than giving a sum that cannot be
        // read either.
        const double d = sqlite3_value_double(argv[0]);
        if (unreadableReal(d)) {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", d);
            fail(ctx, kUnreadableMarker, text);
            return;
        }
        st->add(Money::rawOfReal(d));
        st->allInteger = false;
        break;
    }
    default: {
        // Text in a money column is what another program wrote there
        // ("1,234.00"): an amount that is not plain decimal text fails the
        // sum, as reading the line would, instead of counting as 0.
        __int128 v = 0;
        const auto* txt = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        if (!txt || !parseDecimal(txt, &v)) {
            fail(ctx, kUnreadableMarker, txt ? txt : "");
            return;
        }
        st->add(v);
        st->allInteger = false;
        break;
    }
    }
    st->any = true;
}

std::string decimalText(__int128 raw)
{
    const bool neg = raw < 0;
    unsigned __int128 a = neg ? -raw : raw;
    std::string units;
    unsigned __int128 u = a / 10000;
    do { units.insert(units.begin(), char('0' + int(u % 10))); u /= 10; } while (u);
    char frac[8];
    std::snprintf(frac, sizeof frac, "%04d", int(a % 10000));
    return (neg ? "-" : "") + units + "." + frac;
}

// An amount worked out for reading, never stored: a REAL when that REAL
// reads back as the amount, otherwise its exact decimal text (sixteen
// significant digits and more, which a REAL does not keep).
void resultAmount(sqlite3_context* ctx, __int128 raw)
{
    const __int128 limit = __int128(INT64_MAX);
    const double d = double(raw) / 10000.0;
    if (raw <= limit && raw >= -limit && Money::rawOfReal(d) == raw) {
        sqlite3_result_double(ctx, d);
        return;
    }
    const std::string t = decimalText(raw);
    sqlite3_result_text(ctx, t.c_str(), int(t.size()), SQLITE_TRANSIENT);
}

void sumFinal(sqlite3_context* ctx)
{
    auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!st || !st->any) { sqlite3_result_null(ctx); return; }
    const __int128 limit = __int128(INT64_MAX);
    const __int128 raw = st->get();
    if (st->allInteger) {
        // Whole numbers (counts, keys) sum as SQLite's own sum() does, up to
        // 64 bits; beyond them the total is refused, never wrapped.
        const __int128 v = raw / 10000;
        if (v <= limit && v >= -limit) { sqlite3_result_int64(ctx, int64_t(v)); return; }
        fail(ctx, kSumBeyondMarker, decimalText(raw));
        return;
    }
    // A total of amounts beyond what a money column holds is refused rather
    // than handed back as a figure nothing can read.
    if (beyondMoney(raw)) {
        fail(ctx, kSumBeyondMarker, decimalText(raw));
        return;
    }
    resultAmount(ctx, raw);
}

enum class Operand { Null, Amount, Unreadable };

// One operand of the exact addition.
Operand operand(sqlite3_value* v, __int128* out)
{
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_NULL:
        return Operand::Null;
    case SQLITE_INTEGER:
        *out = __int128(sqlite3_value_int64(v)) * 10000;
        return Operand::Amount;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (unreadableReal(d))
            return Operand::Unreadable;
        *out = Money::rawOfReal(d);
        return Operand::Amount;
    }
    default: {
        const auto* txt = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return txt && parseDecimal(txt, out) ? Operand::Amount : Operand::Unreadable;
    }
    }
}

void unreadable(sqlite3_context* ctx, sqlite3_value* v)
{
    const auto* txt = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const std::string why = std::string(kUnreadableMarker) + (txt ? txt : "");
    sqlite3_result_error(ctx, why.c_str(), -1);
}

// Reads the two operands of an exact addition or difference. An operand
// that is no amount fails the statement, a NULL one gives NULL; either way
// the result is set and false comes back.
bool bothAmounts(sqlite3_context* ctx, sqlite3_value** argv, __int128* a, __int128* b)
{
    const Operand x[2] = {operand(argv[0], a), operand(argv[1], b)};
    for (int i : {0, 1})
        if (x[i] == Operand::Unreadable) {
            unreadable(ctx, argv[i]);
            return false;
        }
    if (x[0] == Operand::Null || x[1] == Operand::Null) {
        sqlite3_result_null(ctx);
        return false;
    }
    return true;
}

// numeric_add(a, b) and numeric_sub(a, b), the names PostgreSQL gives its
// exact numeric addition: the running totals of the chart and the budget
// catalogs are added here as counts of ten-thousandths, so a total stored
// as REAL never drifts from the sum of what was posted. A total with more
// significant digits than a REAL keeps exactly fails the statement (the
// database layer turns the error into the amount's Spanish message) instead
// of being stored rounded; so does an operand that is no amount, instead of
// counting as 0.
void exactAdd(sqlite3_context* ctx, sqlite3_value** argv, int sign)
{
    __int128 a = 0, b = 0;
    if (!bothAmounts(ctx, argv, &a, &b))
        return;
    const __int128 raw = a + sign * b;
    const std::string t = decimalText(raw);
    // 10^15 and beyond no money column holds: refused before it is stored,
    // as PostgreSQL refuses the statement.
    if (beyondMoney(raw)) {
        fail(ctx, kBeyondMarker, t);
        return;
    }
    if (Money::significantDigits(raw) > Money::kStoredDigits) {
        const std::string why = std::string(kInexactMarker) + t;
        sqlite3_result_error(ctx, why.c_str(), -1);
        return;
    }
    // Qt reads the text whatever the C locale, to the nearest double.
    sqlite3_result_double(ctx, QByteArray(t.c_str()).toDouble());
}

void numericAdd(sqlite3_context* ctx, int, sqlite3_value** argv) { exactAdd(ctx, argv, 1); }
void numericSub(sqlite3_context* ctx, int, sqlite3_value** argv) { exactAdd(ctx, argv, -1); }

// exact_difference(a, b): a - b for reading (the net of a line's debit and
// credit in a listing), never stored, so a difference of more significant
// digits than a REAL keeps is handed back exactly rather than refused. An
// operand that is no amount is refused as in the exact addition.
void exactDifference(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    __int128 a = 0, b = 0;
    if (!bothAmounts(ctx, argv, &a, &b))
        return;
    const __int128 raw = a - b;
    if (beyondMoney(raw)) {
        fail(ctx, kBeyondMarker, decimalText(raw));
        return;
    }
    resultAmount(ctx, raw);
}

void datePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* field = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto* date = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (!field || !date) { sqlite3_result_null(ctx); return; }
    int y = 0, m = 0, d = 0;
    if (std::sscanf(date, "%d-%d-%d", &y, &m, &d) != 3) { sqlite3_result_null(ctx); return; }
    if (sqlite3_stricmp(field, "year") == 0) sqlite3_result_int(ctx, y);
    else if (sqlite3_stricmp(field, "month") == 0) sqlite3_result_int(ctx, m);
    else if (sqlite3_stricmp(field, "day") == 0) sqlite3_result_int(ctx, d);
    else sqlite3_result_error(ctx, "date_part: unit not supported", -1);
}

// Lower case for every letter, not only ASCII, as PostgreSQL has it, so
// that case-blind name searches behave the same on both engines.
void unicodeLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* txt = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!txt) { sqlite3_result_null(ctx); return; }
    const QByteArray out = QString::fromUtf8(txt).toLower().toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerSqliteFunctions(sqlite3* db)
{
    sqlite3_create_function(db, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, unicodeLower, nullptr, nullptr);
    sqlite3_create_function(db, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, sumStep, sumFinal);
    sqlite3_create_function(db, "numeric_add", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, numericAdd, nullptr, nullptr);
    sqlite3_create_function(db, "numeric_sub", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, numericSub, nullptr, nullptr);
    sqlite3_create_function(db, "exact_difference", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, exactDifference,
                            nullptr, nullptr);
    sqlite3_create_function(db, "date_part", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, datePart, nullptr, nullptr);
}
