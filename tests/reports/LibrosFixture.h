#pragma once
// A small ledger for the funds statement and the printed books: a chart
// written as each test needs it, entries with their lines, the document
// types the books join on, snapshot rows of closed months, previews caught
// instead of shown and page spools made in the test's own folder. The month
// in process is March 2026.
#include "DbFixture.h"

#include "platform/print/PageSource.h"
#include "platform/print/PageSpool.h"
#include "platform/print/ReportPreview.h"
#include "shell/Inicio.h"

#include <QApplication>
#include <QDir>
#include <vector>

inline Money dineroLibro(const char* texto) { return *Money::parse(QString::fromLatin1(texto)); }

// Whether each item of that control is shown, page after page.
inline QVector<bool> visiblesDe(const PrintedDocument& doc, const QString& name)
{
    QVector<bool> out;
    for (const PrintedPage& p : doc.pages)
        for (const PrintedItem& i : p.items)
            if (i.name == name)
                out << i.visible;
    return out;
}

struct LineaPartida {
    const char* cuenta;
    const char* debito;
    const char* credito;
};

class LibrosFixture : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        DatosEmpresa.sNombreEmpresa = QStringLiteral("  MUNICIPALIDAD DE PRUEBA ");
        DatosEmpresa.sNombreDepartamento = QStringLiteral("FRANCISCO MORAZAN");
        DatosEmpresa.sNombreModulo = QStringLiteral("Modulo de Contabilidad - Sistema VELKO");
        con().ExecuteAction("INSERT INTO ParametroCont (MesActivoInicio, MesActivoFin, InicioSistema) VALUES (?, ?, ?)",
                            {QDate(2026, 3, 1), QDate(2026, 3, 31), QDate(2010, 1, 1)});
        for (const auto& [codigo, nombre] : {std::pair{"PD", "Partida de Diario"}, std::pair{"PI", "Partida Inicial"},
                                            std::pair{"R", "Recibo"}})
            con().ExecuteAction("INSERT INTO Documento (CodigoDoc, NombreDoc, TipoMovDoc) VALUES (?, ?, 'D')",
                                {QString::fromLatin1(codigo), QString::fromLatin1(nombre)});
        ASSERT_TRUE(QDir(dir.path()).mkpath("spool"));
        PageSpool::setDirectory(dir.filePath("spool"));
        ReportPreview::setHost([this](QWidget* w) { previews << qobject_cast<ReportPreview*>(w); });
    }

    void TearDown() override
    {
        qDeleteAll(previews);
        previews.clear();
        ReportPreview::setHost(nullptr);
        PageSpool::setDirectory(QString());
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }

    // An account with its running totals (month and accumulated).
    void cuenta(const QString& codigo, const QString& nombre, int nivel, const char* debitoAcum = "0",
                const char* creditoAcum = "0", const char* debitoMes = "0", const char* creditoMes = "0")
    {
        con().ExecuteAction("INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, Operable, TipoCta, "
                            "DebitoAcumulado, CreditoAcumulado, DebitoMensual, CreditoMensual) "
                            "VALUES (?, '', ?, ?, 0, 10, ?, ?, ?, ?)",
                            {codigo, nombre, nivel, QVariant::fromValue(dineroLibro(debitoAcum)),
                             QVariant::fromValue(dineroLibro(creditoAcum)), QVariant::fromValue(dineroLibro(debitoMes)),
                             QVariant::fromValue(dineroLibro(creditoMes))});
    }

    // An entry and its lines; a null number leaves NumDocumento NULL.
    void partida(int clave, const QDate& fecha, const QString& tipo, const QVariant& numero,
                 const std::vector<LineaPartida>& lineas, const QString& descripcion = QString(),
                 const QVariant& numPartida = QVariant())
    {
        con().ExecuteAction("INSERT INTO Partida (PartSequencial, NumPartida, TipoDocumento, NumDocumento, FechaPartida, "
                            "DescripcionPartida) VALUES (?, ?, ?, ?, ?, ?)",
                            {clave, numPartida, tipo, numero, fecha,
                             descripcion.isEmpty() ? QStringLiteral("Partida %1").arg(clave) : descripcion});
        for (const LineaPartida& l : lineas)
            con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)",
                                {clave, QString::fromLatin1(l.cuenta), QVariant::fromValue(dineroLibro(l.debito)),
                                 QVariant::fromValue(dineroLibro(l.credito))});
    }

    // A snapshot row of a closed month: movement and balance brought in.
    void cierre(const QString& codigo, const QDate& mes, const char* debito, const char* credito, const char* saldoDebe,
                const char* saldoHaber)
    {
        con().ExecuteAction("INSERT INTO Cierre (CtaContable, MesCerrado, Debito, Credito, SaldoDebe, SaldoHaber) "
                            "VALUES (?, ?, ?, ?, ?, ?)",
                            {codigo, mes, QVariant::fromValue(dineroLibro(debito)), QVariant::fromValue(dineroLibro(credito)),
                             QVariant::fromValue(dineroLibro(saldoDebe)), QVariant::fromValue(dineroLibro(saldoHaber))});
    }

    // The spool files left in the test's folder.
    int spools() const
    {
        return int(QDir(dir.filePath("spool")).entryList({PageSpool::filePattern()}, QDir::Files).size());
    }

    QStringList mensajes() const { return boxes.texts(); }

    QList<ReportPreview*> previews;
};
