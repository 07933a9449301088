#pragma once
#include <QDate>
#include <QHash>
#include <QString>

class Connection;

// Entry lines of years before 2013 name their accounts as the old chart
// did. Those names are kept as rows of the budget module's Proyectos table
// (CtaEgreso = the account code, Proyecto = the name), written by FrmIng.
// The journal-entry grid, the printed journal book and the journal-book and
// registered-entries workbooks all name lines by this one rule.

// Whether a line of an entry dated so is named by the old names: its year
// is before 2013. An invalid date (no date in the header yet) is not.
bool UsaNombreAnterior(const QDate& fechaPartida);

// The name shown for the account of a line of an entry dated fechaPartida:
// before 2013, the Proyecto of the first Proyectos row (lowest IdProy,
// whatever its TpoMod or Anio) whose CtaEgreso is the code, unless there is
// none or its Proyecto is NULL; otherwise nombreCta, the account's NombreCta from the
// chart. From 2013 on nothing is read. Database errors reach the caller.
QString NombreCuentaAnterior(Connection& con, const QDate& fechaPartida, const QString& cuenta,
                             const QString& nombreCta);
// The same on the accounting connection ConConta.
QString NombreCuentaAnterior(const QDate& fechaPartida, const QString& cuenta, const QString& nombreCta);

// The rule for a whole book: each code of a prior year is looked up once,
// however many of its lines the book shows.
class NombresAnteriores {
public:
    QString nombre(Connection& con, const QDate& fechaPartida, const QString& cuenta, const QString& nombreCta);
    void limpia() { nombres_.clear(); }

private:
    QHash<QString, QString> nombres_;
};
