#pragma once
// The chart the benchmarks share: five level-1 accounts ("1" to "5", of
// types 10 to 50), each with 4 x 3 x 2 x 4 accounts below it in a five-level
// tree, 685 codes in all of which 480 are operable leaves.
#include <QStringList>

class Connection;

// Writes the chart into Catalogo and returns every code; the leaves go to
// `leaves`.
QStringList buildChart(Connection& c, QStringList* leaves);

// The book of the statement benchmarks, about `lineas` entry lines on the
// chart above from 1 January 2021 to 31 December 2026: each year opens with
// an opening entry ("PI") on 1 January with a line on every fifth leaf, and
// entries of 2 to 4 lines fall on random days. Built once into its own
// SQLite file in the temporary folder (velko-bench-balance-<lineas>.db) and
// opened on DeConta's connections.
constexpr int kLibroPrimerAnio = 2021;
constexpr int kLibroUltimoAnio = 2026;
void abreLibroBalance(int lineas);
