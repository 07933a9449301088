#include "BalanceImpreso.h"

#include "platform/db/Recordset.h"
#include "shell/DeConta.h"

#include <QHash>

namespace BalanceImpreso {

bool SeMuestra(const BalanceComprobacion::Fila& f)
{
    return !f.DebitoMensual.isZero() || !f.CreditoMensual.isZero() || !f.SaldoAnterior.isZero();
}

std::optional<Resultado> Calcula(Connection& c, const QDate& mes, int nivel, const Avance& avance)
{
    // The computation shared with the window reports its own two steps and
    // its end; here they read as the three steps of the printed run.
    auto paso = [&avance](int numero, const QString& texto) {
        if (!avance)
            return true;
        switch (numero) {
        case 0: return avance(0, QString());   // the long query still runs
        case 1: return avance(1, kPasoMes);
        case 2: return avance(2, kPasoAnteriores);
        default: return texto.isEmpty() ? avance(3, kPasoReporte) : true;
        }
    };
    const std::optional<QVector<BalanceComprobacion::Fila>> todas = BalanceComprobacion::Calcula(c, mes, nivel, paso);
    if (!todas)
        return std::nullopt;
    Resultado r;
    for (const BalanceComprobacion::Fila& f : *todas) {
        if (!SeMuestra(f))
            continue;
        r.filas << f;
        if (f.CtaContable.trimmed().size() == 1) {
            r.totales.SaldoAnterior += f.SaldoAnterior;
            r.totales.DebitoMensual += f.DebitoMensual;
            r.totales.CreditoMensual += f.CreditoMensual;
            r.totales.Saldo += f.Saldo;
        }
    }
    return r;
}

void DejaEnBalanceComprob(int nivel, const QVector<BalanceComprobacion::Fila>& filas)
{
    QHash<QString, const BalanceComprobacion::Fila*> porCodigo;
    for (const BalanceComprobacion::Fila& f : filas)
        porCodigo.insert(f.CtaContable, &f);
    DeConta& de = deConta();
    Recordset& rs = de.rsBalanceComprob();
    if (rs.State())
        rs.Close();
    de.BalanceComprob({nivel});
    // The recordset's batch lock keeps every change in this copy: nothing
    // here calls UpdateBatch.
    while (!rs.isEOF()) {
        const BalanceComprobacion::Fila* f = porCodigo.value(rs.text(QStringLiteral("CtaContable")));
        if (!f) {
            rs.Delete();   // the next row becomes the current one
            continue;
        }
        rs.setValue(QStringLiteral("DebitoMensual"), QVariant::fromValue(f->DebitoMensual));
        rs.setValue(QStringLiteral("CreditoMensual"), QVariant::fromValue(f->CreditoMensual));
        rs.setValue(QStringLiteral("SaldoAnterior"), QVariant::fromValue(f->SaldoAnterior));
        rs.setValue(QStringLiteral("Saldo"), QVariant::fromValue(f->Saldo));
        rs.MoveNext();
    }
}

} // namespace BalanceImpreso
