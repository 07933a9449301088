#pragma once
// The chart the benchmarks share: five level-1 accounts ("1" to "5", of
// types 10 to 50), each with 4 x 3 x 2 x 4 accounts below it in a five-level
// tree, 685 codes in all of which 480 are operable leaves.
#include <QStringList>

class Connection;

// Writes the chart into Catalogo and returns every code; the leaves go to
// `leaves`.
QStringList buildChart(Connection& c, QStringList* leaves);
