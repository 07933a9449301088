#pragma once
// The petty-cash window open on the demo municipality, whose month in
// process is March 2026 and which holds one count of 6 March.
#include "DbFixture.h"

#include "pettycash/Arqueos.h"
#include "pettycash/FrmCajaChica.h"
#include "platform/forms/Forms.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

// The header of a complete count typed: date, hour, the responsible person
// and the employee with their identities.
inline void encabezadoDeArqueo(FrmCajaChica* w)
{
    w->txtFecha->setText("10/03/2026");
    w->TxtHora->setText("09:15");
    w->TxtResponsable->setText("Rosa Mejia");
    w->TxtIdResp->setText("0801199000011");
    w->TxtEmpleado->setText("Luis Banegas");
    w->TxtIdEmp->setText("0801198500022");
}

class CajaChicaFixture : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 3, 15));
        abre();
    }

    void TearDown() override
    {
        delete w;
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }

    void abre()
    {
        delete w;
        w = new FrmCajaChica;
        w->show();
        QApplication::setActiveWindow(w);
        w->activateWindow();
    }

    // A box typed into and left towards the hour box.
    void escribe(QLineEdit* caja, const QString& texto)
    {
        caja->setFocus(Qt::TabFocusReason);
        caja->setText(texto);
        (caja == w->TxtHora ? static_cast<QWidget*>(w->TxtIdResp) : w->TxtHora)->setFocus(Qt::TabFocusReason);
    }
    // A grid cell edited by the user (the grid pass follows).
    void celda(int filaGrid, int col, const QString& texto)
    {
        w->GridCheques->setItem(filaGrid - 1, col, new QTableWidgetItem(texto));
    }
    QString celdaTexto(int filaGrid, int col) const
    {
        const QTableWidgetItem* it = w->GridCheques->item(filaGrid - 1, col);
        return it ? it->text() : QString();
    }
    // A complete count typed: header, 6 x 100, one voucher of 50, fund 700.
    void cuentaCompleta()
    {
        encabezadoDeArqueo(w);
        w->TxtTestigos->setPlainText("Carlos Cruz");
        escribe(w->TxtCant[1], "6");
        celda(1, 1, "08/03/2026");
        celda(1, 2, "F-100");
        celda(1, 3, "Cafe");
        celda(1, 4, "50");
        escribe(w->SumDispo, "700");
    }
    // "&Limpiar" for a new count, giving up what was typed ("Sí" when it
    // asks).
    void nuevo()
    {
        if (w->hasUnsavedWork())
            boxes.answer(MsgResult::Yes);
        w->CmdNuevo->click();
    }
    int cuantos(const char* tabla) { return con().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(tabla))).toInt(); }
    qint64 demoId() { return con().scalar("SELECT min(IdGenerales) FROM CCH_Generales").toLongLong(); }
    // The listed item with that key, made current and clicked.
    void pulsaEnLista(qint64 id)
    {
        for (int i = 0; i < w->Listadescri->topLevelItemCount(); ++i)
            if (w->Listadescri->topLevelItem(i)->text(3) == QString::number(id))
                w->Listadescri->setCurrentItem(w->Listadescri->topLevelItem(i));
        w->Listadescri_Click();
    }
    QWidget* foco() const { return QApplication::focusWidget(); }

    FrmCajaChica* w = nullptr;
};
