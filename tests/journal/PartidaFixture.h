#pragma once
// The journal-entry window open on the demo municipality, with helpers that
// type an entry the way a user leaves it on screen.
#include "DbFixture.h"

#include "catalog/RetornoSeleccion.h"
#include "journal/frmPartida.h"
#include "platform/forms/Forms.h"
#include "shell/Inicio.h"
#include "shell/Ventanas.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>

struct LineaPrueba {
    const char* cuenta;
    const char* debito;
    const char* credito;
};

class PartidaFixture : public DbTest {
protected:
    // The month in process is the month of this day.
    virtual QDate diaBase() const { return QDate(2026, 3, 15); }

    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(diaBase());
        SesionUsuario.sUsuario = QStringLiteral("CONTA");
        SesionUsuario.vDirIp = QStringLiteral("10.0.0.7");
        SesionUsuario.vComputadora = QStringLiteral("CONTA-PC");
        registerWindows();
        abre();
    }

    void TearDown() override
    {
        delete w;
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RetornoSeleccion = {};
        DbTest::TearDown();
    }

    void abre()
    {
        delete w;
        w = new frmPartida;
        QObject::connect(w->StatusBar, &QStatusBar::messageChanged, w->StatusBar,
                         [this](const QString& m) { if (!m.isEmpty()) estado << m; });
        w->show();
        QApplication::setActiveWindow(w);
        w->activateWindow();
    }

    void tipo(const QString& codigo) { setBoundValue(w->DC, codigo); }

    // A key pressed and released in the control that has the focus.
    void tecla(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& texto = QString())
    {
        QWidget* destino = QApplication::focusWidget();
        ASSERT_TRUE(destino);
        QKeyEvent press(QEvent::KeyPress, key, mods, texto);
        QApplication::sendEvent(destino, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, texto);
        QApplication::sendEvent(destino, &release);
    }

    // A click of the left button, pressed and released at that point.
    static void clic(QWidget* destino, const QPoint& p)
    {
        QMouseEvent press(QEvent::MouseButtonPress, p, destino->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(destino, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, destino->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(destino, &release);
    }

    void ponLinea(int fila, const LineaPrueba& l)
    {
        if (w->Flex->rowCount() <= fila)
            w->Flex->setRowCount(fila + 1);
        const char* textos[] = {l.cuenta, nullptr, l.debito, l.credito};
        for (int c : {0, 2, 3})
            w->Flex->setItem(fila, c, new QTableWidgetItem(QString::fromUtf8(textos[c])));
    }

    // "Nuevo", the header and the lines as typed; nothing is accepted yet.
    void nueva(const QString& fecha, const QString& codigoTipo, const QString& numero, const QString& descripcion,
               std::initializer_list<LineaPrueba> lineas)
    {
        w->cmdNuevo->click();
        w->txtFecha->setText(fecha);
        tipo(codigoTipo);
        w->txtNumDoc->setText(numero);
        w->txtDescrip->setPlainText(descripcion);
        int fila = 0;
        for (const LineaPrueba& l : lineas)
            ponLinea(fila++, l);
    }

    qint64 contador() { return con().scalar(QStringLiteral("select SeqPartidaActual from ParametroCont")).toLongLong(); }
    int cuantas(const QString& sql, const QVariantList& params = {}) { return con().scalar(sql, params).toInt(); }
    int partidas() { return cuantas(QStringLiteral("select count(*) from Partida")); }
    int lineas() { return cuantas(QStringLiteral("select count(*) from Transaccion")); }
    Money acumulado(const QString& cuenta, const char* columna)
    {
        Recordset rs = con().Execute(QStringLiteral("select %1 from Catalogo where CtaContable = ?").arg(QLatin1String(columna)),
                                     {cuenta});
        return rs.money(QLatin1String(columna));
    }
    static Money m(const char* texto) { return Money::parse(QLatin1String(texto)).value(); }
    QString celda(int fila, int col) const { return w->Flex->item(fila, col) ? w->Flex->item(fila, col)->text() : QString(); }

    frmPartida* w = nullptr;
    QStringList estado;   // every status-bar message the user was shown
};

// The same with a second workstation on the book: its own connection,
// opened once the book is seeded and closed before it goes.
class PartidaConOtraEstacion : public PartidaFixture {
protected:
    void SetUp() override
    {
        PartidaFixture::SetUp();
        otra.setDataSource(DataSource::fromText(accountingUrl()));
        otra.Open();
    }
    void TearDown() override
    {
        otra.Close();
        PartidaFixture::TearDown();
    }

    Connection otra{QStringLiteral("OtraEstacion")};
};
