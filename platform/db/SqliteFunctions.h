#pragma once
struct sqlite3;

// What SQLite lacks for the program's one SQL text, registered on every
// SQLite connection:
//  - sum(x): exact for money. Each input is rounded to four decimals and
//    added as a 64-bit count of ten-thousandths; all-integer inputs keep an
//    integer result. The result is a REAL whenever that REAL reads back as
//    the exact four-decimal total, otherwise the exact decimal text.
//  - numeric_add(a, b) and numeric_sub(a, b), exact for money as on
//    PostgreSQL; a result of more than fifteen significant digits fails
//    with kInexactMarker followed by the exact decimal.
//  - date_part('year'|'month'|'day', date) as PostgreSQL has it.
//  - lower(text) for every letter, as PostgreSQL has it.
void registerSqliteFunctions(sqlite3* db);

extern const char* const kInexactMarker;
// sum() meeting a stored REAL that is no amount fails with this marker
// followed by the value.
extern const char* const kUnreadableMarker;
