#pragma once
struct sqlite3;

// What SQLite lacks for the program's one SQL text, registered on every
// SQLite connection:
//  - sum(x): exact for money. Each input is rounded to four decimals and
//    added as a count of ten-thousandths; all-integer inputs keep an integer
//    result. The result is a REAL whenever that REAL reads back as the exact
//    four-decimal total, otherwise the exact decimal text. A text that is no
//    plain decimal (another program's "1,234.00") or a REAL no money column
//    holds fails the sum with kUnreadableMarker followed by the value; a
//    total of amounts from 10^15 up (or of whole numbers beyond 64 bits)
//    fails with kSumBeyondMarker followed by the total.
//  - numeric_add(a, b) and numeric_sub(a, b), exact for money as on
//    PostgreSQL; a result of more than fifteen significant digits fails
//    with kInexactMarker followed by the exact decimal, one from 10^15 up
//    with kBeyondMarker.
//  - exact_difference(a, b): a - b exactly, for a figure that is read and
//    never stored (a line's net in a listing): a REAL when it reads back as
//    the exact difference, otherwise the exact decimal text, so sixteen
//    significant digits are handed back rather than refused; an operand that
//    is no amount fails with kUnreadableMarker, a result from 10^15 up with
//    kBeyondMarker. PostgreSQL's NUMERIC subtraction is exact already.
//  - date_part('year'|'month'|'day', date) as PostgreSQL has it.
//  - lower(text) for every letter, as PostgreSQL has it.
void registerSqliteFunctions(sqlite3* db);

extern const char* const kInexactMarker;
extern const char* const kUnreadableMarker;
extern const char* const kBeyondMarker;
extern const char* const kSumBeyondMarker;
