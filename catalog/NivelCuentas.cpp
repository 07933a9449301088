#include "NivelCuentas.h"

#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QHash>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <optional>

namespace {

struct Cuenta {
    QString ctaContable;          // as stored: the key of the update
    QString clave;                // right-trimmed
    QString ctaMayor;             // trimmed; empty at the top of the tree
    std::optional<int> nivelLeido;
    int nivel = 0;
    bool conserva = false;        // keeps its stored level (no parent, or a loop)
};

struct Resultado {
    QVector<Cuenta> cuentas;
    QStringList mensajes;
};

// Works out every depth. Each account is walked up until it reaches an
// account whose depth is known, the top of the tree, a missing parent or a
// loop; the depths are then filled in on the way back down, so each
// account is visited once.
void calculaNiveles(Resultado& r)
{
    QVector<Cuenta>& cs = r.cuentas;
    QHash<QString, int> indice;
    for (int i = 0; i < cs.size(); ++i)
        if (!indice.contains(cs[i].clave))
            indice.insert(cs[i].clave, i);

    enum Estado : char { Nuevo, EnCamino, Listo };
    QVector<Estado> estado(cs.size(), Nuevo);
    QVector<int> posEnCamino(cs.size(), -1);
    QStringList faltantes, ciclos;

    for (int inicio = 0; inicio < cs.size(); ++inicio) {
        if (estado[inicio] == Listo)
            continue;
        QVector<int> camino;
        int resueltos = 0;   // accounts at the end of the path whose depth is set
        int actual = inicio;
        for (;;) {
            estado[actual] = EnCamino;
            posEnCamino[actual] = camino.size();
            camino.append(actual);
            Cuenta& c = cs[actual];
            if (c.ctaMayor.isEmpty()) {
                c.nivel = 1;
                resueltos = 1;
                break;
            }
            const auto it = indice.constFind(c.ctaMayor);
            if (it == indice.constEnd()) {
                faltantes << QStringLiteral("Error 202: Cuenta de mayor ") + c.ctaMayor + QStringLiteral(" no encontrada..!");
                c.conserva = true;
                c.nivel = c.nivelLeido.value_or(0);
                resueltos = 1;
                break;
            }
            const int padre = it.value();
            if (estado[padre] == Listo) {
                c.nivel = cs[padre].nivel + 1;
                resueltos = 1;
                break;
            }
            if (estado[padre] == EnCamino) {
                // The accounts from the parent to here form a loop: none of
                // them has a depth, so each keeps the one it has.
                QStringList miembros;
                for (int k = posEnCamino[padre]; k < camino.size(); ++k) {
                    Cuenta& m = cs[camino[k]];
                    m.conserva = true;
                    m.nivel = m.nivelLeido.value_or(0);
                    miembros << m.clave;
                }
                resueltos = camino.size() - posEnCamino[padre];
                // Named from its smallest code, so the message reads the same
                // whichever account the walk entered the loop by.
                std::rotate(miembros.begin(), std::min_element(miembros.begin(), miembros.end()), miembros.end());
                miembros << miembros.first();
                ciclos << QStringLiteral("Error: Las cuentas de mayor forman un ciclo: ") + miembros.join(QStringLiteral(" -> "))
                              + QStringLiteral(". Estas cuentas conservan su nivel..!");
                break;
            }
            actual = padre;
        }
        for (int k = camino.size() - 1; k >= 0; --k) {
            const int i = camino[k];
            if (k < camino.size() - resueltos)
                cs[i].nivel = cs[camino[k + 1]].nivel + 1;
            estado[i] = Listo;
            posEnCamino[i] = -1;
        }
    }
    r.mensajes = faltantes + ciclos;
}

} // namespace

namespace ModConta {

void CalculaNivelCuentas()
{
    Connection& con = deConta().ConConta;
    Resultado r;
    QString error;
    {
        WaitCursor espera;
        try {
            // Read and written under one lock, so that the depths written are
            // those of the chart as read.
            runInTransaction(con, [&] {
                Recordset rs = con.Execute(
                    QStringLiteral("SELECT CtaContable, CtaMayor, NivelCuenta FROM Catalogo ORDER BY CtaContable"));
                for (; !rs.isEOF(); rs.MoveNext()) {
                    Cuenta c;
                    c.ctaContable = rs.text(QStringLiteral("CtaContable"));
                    c.clave = Utilities::SinBlancosFinales(c.ctaContable);
                    c.ctaMayor = rs.text(QStringLiteral("CtaMayor")).trimmed();
                    if (!rs.isNull(QStringLiteral("NivelCuenta")))
                        c.nivelLeido = int(rs.integer(QStringLiteral("NivelCuenta")));
                    r.cuentas.append(c);
                }
                calculaNiveles(r);
                for (const Cuenta& c : std::as_const(r.cuentas)) {
                    if (c.conserva || c.nivelLeido == c.nivel)
                        continue;
                    con.ExecuteAction(QStringLiteral("UPDATE Catalogo SET NivelCuenta = ? WHERE CtaContable = ?"),
                                      {c.nivel, c.ctaContable});
                }
            });
        } catch (const DbError& e) {
            error = e.description();
        } catch (const std::exception& e) {
            error = QStringLiteral("Error: ") + QString::fromLocal8Bit(e.what());
        }
    }
    // Told once the chart is written and the lock released, so that no other
    // workstation waits on the user reading them.
    if (!error.isEmpty()) {
        MsgBox(error);
        return;
    }
    for (const QString& m : std::as_const(r.mensajes))
        MsgBox(m);
}

} // namespace ModConta
