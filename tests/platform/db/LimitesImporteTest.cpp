// Every box that takes an amount, at its limit and one cent (or one piece)
// past it, either way: the journal's lines, the petty-cash vouchers, counts
// and fund, a loan's amounts and an asset's value. At the limit the value is
// stored as typed; past it the save refuses it with the limit in its message
// and writes nothing. The sums of a petty-cash count are held to the same
// limit, by name, and its count sheet shows each of them whole; the README
// names the figures the messages name.
#include "journal/PartidaFixture.h"

#include "pettycash/CajaChicaFixture.h"
#include "pettycash/ClArqueoCH.h"
#include "platform/db/Limites.h"
#include "platform/sheet/HandOver.h"
#include "platform/sheet/NumberFormat.h"
#include "platform/sheet/XlsxReader.h"
#include "registers/FrmCTrlDG.h"
#include "registers/FrmInventario.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <memory>

namespace {

// A petty-cash count as typed, every box left empty unless given.
struct ArqueoTecleado {
    QString fondo = QStringLiteral("0");
    QStringList gastos;                 // one voucher per amount, in rows 1, 2 ...
    QList<std::pair<int, QString>> cantidades;   // (denomination's row, count)
};

} // namespace

class LimitesImporteDb : public PartidaFixture {
protected:
    void TearDown() override
    {
        otra.reset();
        PartidaFixture::TearDown();
    }

    // The shown window of another kind, the one before closed.
    template <class Ventana> Ventana* ventana()
    {
        otra = std::make_unique<Ventana>();
        otra->show();
        QApplication::setActiveWindow(otra.get());
        otra->activateWindow();
        return static_cast<Ventana*>(otra.get());
    }

    // Each save returns the amount stored from what it typed (plain decimal
    // text), "" when it stored nothing.
    QString partida(const QString& valor)
    {
        static int n = 0;
        const QString doc = QStringLiteral("LIM-%1").arg(++n);
        nueva("20/03/2026", "PD", doc, "Importe al limite", {});
        ponLinea(0, {"51200101", valor.toUtf8().constData(), ""});
        ponLinea(1, {"11100201", "", valor.toUtf8().constData()});
        w->cmdOk->click();
        const QString guardado =
            primero("select T.Debito from Transaccion T join Partida P on P.PartSequencial = T.PartSequencial "
                    "where P.NumDocumento = ? and T.Debito <> 0",
                    {doc});
        // A refused entry stays in edit mode; it goes, to type the next.
        if (w->cmdCancelar->isEnabled())
            w->cmdCancelar->click();
        return guardado;
    }

    QString arqueo(const ArqueoTecleado& a)
    {
        auto* v = ventana<FrmCajaChica>();
        encabezadoDeArqueo(v);
        for (const auto& [fila, cantidad] : a.cantidades)
            v->TxtCant[size_t(fila)]->setText(cantidad);
        for (int f = 0; f < a.gastos.size(); ++f) {
            v->GridCheques->setItem(f, 1, new QTableWidgetItem(QStringLiteral("08/03/2026")));
            v->GridCheques->setItem(f, 4, new QTableWidgetItem(a.gastos[f]));
        }
        v->SumDispo->setText(a.fondo);
        const int antes = cuantas("select count(*) from CCH_Generales");
        v->CmdGuardar->click();
        if (cuantas("select count(*) from CCH_Generales") == antes)
            return QString();
        const qint64 id = con().scalar("select max(IdGenerales) from CCH_Generales").toLongLong();
        // What the count stored of the typed figures, each as stored.
        QStringList guardado{primero("select Disponibilidad from CCH_Generales where IdGenerales = ?", {id})};
        for (Recordset rs = con().Execute("select Valor from CCH_Gastos where IdGeneralesCH = ?", {id}); !rs.isEOF();
             rs.MoveNext())
            guardado << rs.money("Valor").toPlainString();
        for (Recordset rs = con().Execute("select Cantidad from CCH_Billetes where IdGeneralesB = ?", {id});
             !rs.isEOF(); rs.MoveNext())
            guardado << QString::number(rs.integer("Cantidad"));
        return guardado.join('|');
    }

    QString prestamo(int campo, const QString& valor)
    {
        static int n = 0;
        auto* v = ventana<FrmCTrlDG>();
        Financiamientos::Textos t = {QStringLiteral("LIM-%1").arg(++n), "ACTA-1", "DICT-1", "CONV-1", "Banco Dos",
                                     "01/02/2026", "31/01/2031", "60", "9.75", "1,000.00", "1,000.00", "Agua potable"};
        t[size_t(campo)] = valor;
        const QList<QWidget*> campos = {v->TxtNoPrestamo, v->TxtNoActa, v->TxtNoDictamen, v->TxtNoConvenio,
                                        v->TxtEntidad,    v->TxtInicio, v->TxtFinal,     v->TxtPlazo,
                                        v->TxtTasa,       v->TxtMontoFin, v->TxtMontoDes, v->TxtUsoFin};
        for (int i = 0; i < campos.size(); ++i) {
            if (auto* l = qobject_cast<QLineEdit*>(campos[i]))
                l->setText(t[size_t(i)]);
            else
                qobject_cast<QPlainTextEdit*>(campos[i])->setPlainText(t[size_t(i)]);
        }
        v->CmdGuardar->click();
        Recordset rs = con().Execute("select MontoFin, MontoDes from CTrl_FinGenerales where NoPrestamo = ?",
                                     {t[Financiamientos::NoPrestamo]});
        return rs.isEOF() ? QString()
                          : rs.money(campo == Financiamientos::MontoFin ? "MontoFin" : "MontoDes").toPlainString();
    }

    QString bien(const QString& valor)
    {
        static int n = 0;
        auto* v = ventana<FrmInventario>();
        const QString numero = QStringLiteral("LIM-%1").arg(++n);
        const QStringList celdas = {numero, "Camion", "1", valor, "Motorista", "Motorista", "Plantel", "2026"};
        for (int c = 0; c < celdas.size(); ++c)
            v->GridCatastro->setItem(0, c + 1, new QTableWidgetItem(celdas[c]));
        v->CmdGuardar->click();
        return primero("select ValorUnitario from Inventario where NoInv = ?", {numero});
    }

    // The first row's first column as plain decimal text, "" without a row.
    QString primero(const QString& sql, const QVariantList& params)
    {
        Recordset rs = con().Execute(sql, params);
        return rs.isEOF() ? QString() : rs.money(rs.fieldName(0)).toPlainString();
    }

    std::unique_ptr<QWidget> otra;
};

TEST_F(LimitesImporteDb, EveryBoxTakesItsLimitAndRefusesWhatPassesIt)
{
    const QString importe = QStringLiteral("999,999,999,999.99");
    const QString piezas = QStringLiteral("999,999,999");
    struct Caja {
        const char* nombre;
        std::function<QString(const QString&)> graba;
        QString refusal;     // the message past the limit
        QString limite;      // the limit as typed
        QStringList pasados;   // one cent or one piece past it, and far past it
        const char* guardado;   // what the save stores at the limit (plain decimal text)
        int veces = 1;          // said by the save, and before it where the amount is typed
    };
    const std::vector<Caja> cajas = {
        {"línea de partida", [this](const QString& v) { return partida(v); },
         "El valor de la transacción es demasiado grande. El máximo es " + importe + ".", "999999999999.99",
         {"1000000000000.00", "123456789012345678901234567890"}, "999999999999.99"},
        {"comprobante de caja chica", [this](const QString& v) { return arqueo({QStringLiteral("0"), {v}, {}}); },
         "El valor de \"gastos, fila 1, Valor\" es demasiado grande. El máximo es " + importe + ".",
         "999,999,999,999.99", {"1,000,000,000,000.00", "99999999999999999999"}, "0|999999999999.99", 2},
        {"fondo asignado", [this](const QString& v) { return arqueo({v, {"50"}, {{1, "6"}}}); },
         "El valor de \"Fondo Asignado\" es demasiado grande. El máximo es " + importe + ".", "999999999999.99",
         {"1000000000000", "1,000,000,000,000,000,000.00"}, "999999999999.99|50|6"},
        {"fondo asignado negativo", [this](const QString& v) { return arqueo({v, {}, {}}); },
         "El valor de \"Fondo Asignado\" es demasiado grande. El máximo es " + importe + ".", "-999999999999.99",
         {"-1000000000000.00", "-99999999999999999999999"}, "-999999999999.99"},
        {"cantidad de billetes", [this](const QString& v) { return arqueo({QStringLiteral("0"), {}, {{0, v}}}); },
         "La cantidad de \"L. 500.00\" es demasiado grande. El máximo es " + piezas + ".", "999999999",
         {"1000000000", "99999999999"}, "0|999999999"},
        {"cantidad de monedas", [this](const QString& v) { return arqueo({QStringLiteral("0"), {}, {{13, v}}}); },
         "La cantidad de \"0.01\" es demasiado grande. El máximo es " + piezas + ".", "999,999,999",
         {"1,000,000,000", "-" + QString(400, '9')}, "0|999999999"},
        {"monto del financiamiento", [this](const QString& v) { return prestamo(Financiamientos::MontoFin, v); },
         "El valor de \"Monto del Financiamiento\" es demasiado grande. El máximo es " + importe + ".",
         "999,999,999,999.99", {"1,000,000,000,000.00", "99999999999999999999"}, "999999999999.99"},
        {"monto de desembolsos", [this](const QString& v) { return prestamo(Financiamientos::MontoDes, v); },
         "El valor de \"Monto de desembolsos\" es demasiado grande. El máximo es " + importe + ".",
         "-999999999999.99", {"-1,000,000,000,000.00", "-1,000,000,000,000,000,000"}, "-999999999999.99"},
        {"valor de un bien", [this](const QString& v) { return bien(v); },
         "El valor de \"Valor\", fila 1, es demasiado grande. El máximo es " + importe + ".", "999999999999.99",
         {"1000000000000.00", "99999999999999999999.5"}, "999999999999.99"},
    };
    for (const Caja& c : cajas) {
        SCOPED_TRACE(c.nombre);
        boxes.clear();
        EXPECT_EQ(c.graba(c.limite), QString::fromLatin1(c.guardado)) << boxes.texts().join('\n').toStdString();
        EXPECT_FALSE(boxes.texts().join('\n').contains(QStringLiteral("demasiado grande")));
        for (const QString& pasado : c.pasados) {
            SCOPED_TRACE(pasado.left(30).toStdString());
            boxes.clear();
            EXPECT_EQ(c.graba(pasado), QString());
            EXPECT_EQ(boxes.texts(), QStringList(c.veces, c.refusal));
        }
    }
}

// A count whose every box is within its limit may still add up past what a
// count shows exactly: the sum is refused by name, and nothing is stored.
TEST_F(LimitesImporteDb, ACountWhoseSumsPassTheLimitIsRefusedNamingTheSum)
{
    const QString maximo = QStringLiteral(" es demasiado grande. El máximo es 999,999,999,999.99.");
    struct Caso {
        const char* nombre;
        ArqueoTecleado arqueo;
        QString refusal;   // empty: stored
    };
    const Caso casos[] = {
        {"gastos al límite", {"0", {"500000000000", "499999999999.99"}, {}}, {}},
        {"gastos pasados", {"0", {"500000000000", "500000000000"}, {}},
         "La suma de los gastos, 1,000,000,000,000.00," + maximo},
        {"total al límite", {"0", {"999999999999.98"}, {{13, "1"}}}, {}},
        {"total pasado", {"0", {"999999999999.99"}, {{13, "1"}}},
         "El total de efectivo y gastos, 1,000,000,000,000.00," + maximo},
        {"total de todos los billetes al límite",
         {"0", {"311120000688.87"}, {{0, "999999999"}, {1, "999999999"}, {2, "999999999"}, {3, "999999999"},
                                     {4, "999999999"}, {5, "999999999"}, {6, "999999999"}, {7, "999999999"},
                                     {8, "999999999"}, {9, "999999999"}, {10, "999999999"}, {11, "999999999"},
                                     {12, "999999999"}, {13, "999999999"}}},
         {}},
        {"diferencia pasada", {"-999999999999.99", {"0.01"}, {}},
         "La diferencia entre el total y el fondo asignado, 1,000,000,000,000.00," + maximo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        boxes.clear();
        const QString guardado = arqueo(c.arqueo);
        if (c.refusal.isEmpty()) {
            EXPECT_FALSE(guardado.isEmpty()) << boxes.texts().join('\n').toStdString();
            EXPECT_EQ(boxes.texts(), QStringList{"Arqueo de Caja Guardado"});
        } else {
            EXPECT_EQ(guardado, QString());
            EXPECT_EQ(boxes.texts(), QStringList{c.refusal});
        }
    }
}

// The count sheet of counts at the limits: the cash of every box at its
// limit with the vouchers that take the total to the limit of a count;
// nineteen vouchers; the fund at the limit, the difference as far below
// zero; a voucher as far below zero. Every figure of the sheet, the quantities and the bold sums
// included, shows whole in the columns it has.
TEST_F(LimitesImporteDb, TheCountSheetShowsEveryFigureOfACountAtTheLimitsWhole)
{
    QStringList diecinueve;
    for (int k = 0; k < 19; ++k)
        diecinueve << QStringLiteral("52631578947.36");
    QList<std::pair<int, QString>> billetes;
    for (int fila = 0; fila < 14; ++fila)
        billetes << std::pair{fila, QStringLiteral("999999999")};
    const ArqueoTecleado arqueos[] = {
        {"0", {"311120000688.87"}, billetes},
        {"999999999999.99", diecinueve, {}},
        {"999999999999.99", {}, {}},
        {"0", {"-999999999999.99"}, {}},
    };
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    sheet::ScopedHandOverRecorder entregas(carpeta.path());
    for (const ArqueoTecleado& a : arqueos) {
        SCOPED_TRACE(a.fondo.toStdString() + " " + a.gastos.join(' ').toStdString());
        boxes.clear();
        ASSERT_FALSE(arqueo(a).isEmpty()) << boxes.texts().join('\n').toStdString();
        ClArqueoCH hoja;
        hoja.CrearReporte(con().scalar("select max(IdGenerales) from CCH_Generales").toLongLong());
        hoja.SendToExcel();
        ASSERT_FALSE(entregas.recorder.opened.isEmpty());
        const sheet::Worksheet& ws = entregas.recorder.opened.last().book.sheet();
        const XlsxFile file(entregas.recorder.opened.last().path);
        ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
        const auto ancho = [&](int col) {
            for (const XlsxColumn& k : file.columns)
                if (col >= k.first && col <= k.last)
                    return k.width;
            return sheet::Worksheet::kDefaultColumnWidth;
        };
        int cifras = 0;
        for (const auto& [fila, col] : ws.usedCells()) {
            const sheet::CellValue v = ws.value(fila, col);
            if (!v.isNumber() && !v.isFormula())
                continue;
            const QString texto = ws.displayText(fila, col);
            SCOPED_TRACE(sheet::cellAddress(fila, col).toStdString() + " " + texto.toStdString());
            ASSERT_FALSE(texto.isEmpty());
            const std::optional<sheet::Area> m = ws.mergeAt(fila, col);
            double disponible = 0;
            for (int c = m ? m->firstColumn : col; c <= (m ? m->lastColumn : col); ++c)
                disponible += ancho(c);
            EXPECT_GE(disponible, sheet::textWidth(texto, ws.format(fila, col).bold));
            ++cifras;
        }
        EXPECT_GE(cifras, 10);
    }
}

// The README says what the messages say: the limit of a typed amount, of the
// pieces of a denomination, and of an amount the database keeps.
TEST(LimitesImporte, TheReadmeNamesTheFiguresTheMessagesName)
{
    QFile f(QStringLiteral(VELKO_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(f.readAll()).simplified();
    for (const QString& cifra : {Limites::Cifra(Limites::kImporte), Limites::Cifra(Limites::kBilletes),
                                 Limites::Cifra(Limites::kSumaArqueo), Limites::Cifra(Limites::kGuardadoConCentavos)})
        // The figure itself, not a part of a larger one.
        EXPECT_TRUE(readme.contains(QRegularExpression(QStringLiteral("(?<![\\d,.])%1(?![\\d,]|\\.\\d)")
                                                           .arg(QRegularExpression::escape(cifra)))))
            << cifra.toStdString();
    EXPECT_TRUE(MoneyInexact(QStringLiteral("1")).description().contains(Limites::Cifra(Limites::kGuardadoConCentavos)));
    // The figure a money column keeps is the largest with fifteen digits.
    EXPECT_TRUE(Limites::kGuardadoConCentavos.storable());
    EXPECT_FALSE((Limites::kGuardadoConCentavos + Money::fromRaw(200)).storable());
}
