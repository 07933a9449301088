#include "BenchLedger.h"

#include "platform/db/Connection.h"

// 5 x 4 x 3 x 2 x 4 = 480 leaves under 5 + 20 + 60 + 120 groups: 685 codes.
QStringList buildChart(Connection& c, QStringList* leaves)
{
    QStringList all;
    const char* ins = "INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, Operable, TipoCta) "
                      "VALUES (?, ?, ?, ?, ?, ?)";
    for (int a = 1; a <= 5; ++a) {
        const QString l1 = QString::number(a);
        c.ExecuteAction(ins, {l1, "", "Cuenta " + l1, 1, 0, a * 10});
        all << l1;
        for (int b = 1; b <= 4; ++b) {
            const QString l2 = l1 + QString::number(b);
            c.ExecuteAction(ins, {l2, l1, "Cuenta " + l2, 2, 0, a * 10});
            all << l2;
            for (int d = 1; d <= 3; ++d) {
                const QString l3 = l2 + QString::number(d);
                c.ExecuteAction(ins, {l3, l2, "Cuenta " + l3, 3, 0, a * 10});
                all << l3;
                for (int e = 1; e <= 2; ++e) {
                    const QString l4 = l3 + QStringLiteral("%1").arg(e, 3, 10, QChar('0'));
                    c.ExecuteAction(ins, {l4, l3, "Cuenta " + l4, 4, 0, a * 10});
                    all << l4;
                    for (int f = 1; f <= 4; ++f) {
                        const QString l5 = l4 + QStringLiteral("%1").arg(f, 2, 10, QChar('0'));
                        c.ExecuteAction(ins, {l5, l4, "Cuenta " + l5, 5, 1, a * 10});
                        all << l5;
                        *leaves << l5;
                    }
                }
            }
        }
    }
    return all;
}
