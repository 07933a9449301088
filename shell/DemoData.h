#pragma once
#include <QDate>
#include <QString>

class Connection;

// The demo municipality written into the embedded database on its first
// start: parameters, users, document and account types, a small chart of
// accounts, a few entries, and pending treasury receipts and budget cheques
// of the month in process.
namespace DemoData {

// Whether ParametroCont already has its row (then nothing is seeded).
bool hasParameters(Connection& c);

// Writes the demo data set relative to the base date (its month becomes the
// month in process), in one transaction. The showcase adds what makes every
// statement, book and workbook show figures on the first day (fund accounts
// and their entries, income and expenses in the closed month); the program
// always writes it, while most tests keep to the smaller set.
void seed(Connection& c, const QDate& baseDate, bool showcase = true);

// The demo user documented for newcomers (settings demo/usuario and
// demo/clave; the other demo users CONTA, AUXILIAR and CONSULTA share the
// password, INACTIVO is refused at login).
constexpr const char* kDemoUser = "DEMO";

// The demo user's code as the settings give it.
QString demoUser();

} // namespace DemoData
