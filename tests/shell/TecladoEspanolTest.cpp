// What a Spanish keyboard sends, typed into the windows of the main window:
// a dead accent before a capital as the first key of a grid cell, a dead
// accent in the document-type list's type-to-find, and Alt+letter for the
// focused window's own buttons while the main window's menus use the same
// letters.
#include "DbFixture.h"
#include "platform/forms/Tecleo.h"

#include "catalog/FrmIng.h"
#include "journal/frmPartida.h"
#include "pettycash/FrmCajaChica.h"
#include "platform/forms/Grids.h"
#include "platform/forms/WindowRegistry.h"
#include "registers/FrmCTrlDG.h"
#include "registers/FrmInventario.h"
#include "shell/Ventanas.h"
#include "shell/frmMDI.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

class TecladoEspanolDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 3, 15));
        registerWindows();
        mdi = new frmMDI;
        mdi->show();
        mdi->resize(1600, 1000);
        QApplication::setActiveWindow(mdi);
        mdi->applyLevel(1);
        boxes.clear();
    }
    void TearDown() override
    {
        delete mdi;
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowRegistry::instance().clearRequested();
        DbTest::TearDown();
    }
    static void eventos()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class Ventana> Ventana* abre(const char* nombre)
    {
        auto* w = qobject_cast<Ventana*>(WindowRegistry::instance().show(QString::fromLatin1(nombre)));
        eventos();
        return w;
    }
    // A menu of the main window popped up, or its bar taken by the keys.
    bool menuAbierto() const
    {
        return QApplication::activePopupWidget() || mdi->menuBar()->activeAction();
    }

    frmMDI* mdi = nullptr;
};

namespace {
const QString kUtiles = QStringLiteral("Útiles de oficina");

// How the cell is reached before the typing starts.
enum class Apertura { CeldaElegida, ClicEnLaActual };

// One cell of a grid, begun with the dead accent and Shift+U, then the rest
// typed at a person's pace and Enter.
void tecleaUtiles(QTableWidget* grid, int fila, int col, Composicion como, Apertura apertura)
{
    if (apertura == Apertura::ClicEnLaActual)
        clicEnCelda(grid, fila, col);   // first the cell becomes current
    clicEnCelda(grid, fila, col);
    tecleaConAcento(Qt::Key_U, QStringLiteral("Ú"), como, 40);
    tecleaAlPaso(QStringLiteral("tiles de oficina"), 40);
    enter();
}

struct Manera {
    Composicion como;
    Apertura apertura;
    const char* nombre;
};
const Manera kManeras[] = {
    {Composicion::EnLaTecla, Apertura::CeldaElegida, "composed key, cell chosen"},
    {Composicion::PorMetodoDeEntrada, Apertura::CeldaElegida, "input method, cell chosen"},
    {Composicion::EnLaTecla, Apertura::ClicEnLaActual, "composed key, click on the current cell"},
    {Composicion::PorMetodoDeEntrada, Apertura::ClicEnLaActual, "input method, click on the current cell"},
};
} // namespace

// Every way the accented capital can arrive, in each grid whose cells open
// on typing: the cell and the stored row keep "Útiles de oficina" whole.
TEST_F(TecladoEspanolDb, ACellBegunWithADeadAccentKeepsItsFirstLetter)
{
    // Petty-cash vouchers: the description of each voucher.
    {
        auto* w = abre<FrmCajaChica>("FrmCajaChica");
        ASSERT_TRUE(w);
        w->CmdNuevo->click();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(kManeras[i].nombre);
            tecleaUtiles(w->GridCheques, i, 3, kManeras[i].como, kManeras[i].apertura);
            EXPECT_EQ(cellText(w->GridCheques, i, 3), kUtiles);
            setCellText(w->GridCheques, i, 1, QStringLiteral("08/03/2026"));
            setCellText(w->GridCheques, i, 4, QStringLiteral("25"));
        }
        w->txtFecha->setText("10/03/2026");
        w->TxtHora->setText("09:15");
        w->TxtResponsable->setText("Rosa Mejia");
        w->TxtIdResp->setText("0801199000011");
        w->TxtEmpleado->setText("Luis Banegas");
        w->TxtIdEmp->setText("0801198500022");
        w->TxtTestigos->setPlainText("Carlos Cruz");
        w->SumDispo->setText("100");
        boxes.clear();
        w->CmdGuardar->click();
        EXPECT_EQ(boxes.texts(), QStringList{"Arqueo de Caja Guardado"});
        const qint64 id = con().scalar("SELECT max(IdGenerales) FROM CCH_Generales").toLongLong();
        EXPECT_EQ(con().scalar("SELECT count(*) FROM CCH_Gastos WHERE IdGeneralesCH = ? AND DescGasto = ?",
                               {id, kUtiles}).toInt(),
                  4);
    }
    // Inventory: the description of new items of "Equipo".
    {
        auto* w = abre<FrmInventario>("FrmInventario");
        ASSERT_TRUE(w);
        w->OptEquipo->click();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(kManeras[i].nombre);
            tecleaUtiles(w->GridCatastro, i, 2, kManeras[i].como, kManeras[i].apertura);
            EXPECT_EQ(cellText(w->GridCatastro, i, 2), kUtiles);
            const QStringList resto = {QStringLiteral("U-%1").arg(i), kUtiles, "1", "100", "Ana", "Secretaria",
                                       "Oficina", "2026"};
            for (int c : {1, 3, 4, 5, 6, 7, 8})
                setCellText(w->GridCatastro, i, c, resto.at(c - 1));
        }
        boxes.clear();
        w->CmdGuardar->click();
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(con().scalar("SELECT count(*) FROM Inventario WHERE Descripcion = ? AND NoInv LIKE 'U-%'", {kUtiles})
                      .toInt(),
                  4);
    }
    // Prior-year account names.
    {
        auto* w = abre<FrmIng>("FrmIng");
        ASSERT_TRUE(w);
        int vacia = 0;
        while (!cellText(w->GridCatastro, vacia, 1).isEmpty())
            ++vacia;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(kManeras[i].nombre);
            tecleaUtiles(w->GridCatastro, vacia + i, 2, kManeras[i].como, kManeras[i].apertura);
            EXPECT_EQ(cellText(w->GridCatastro, vacia + i, 2), kUtiles);
            setCellText(w->GridCatastro, vacia + i, 1, QStringLiteral("710%1").arg(i));
        }
        boxes.clear();
        w->CmdGuardar->click();
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(con().scalar("SELECT count(*) FROM Proyectos WHERE TpoMod = 2 AND Proyecto = ? AND CtaEgreso LIKE '710%'",
                               {kUtiles}).toInt(),
                  4);
    }
}

// "Nota de D", the dead accent and "e" find "Nota de Débito", not "Nota de
// Devolución", whether the desktop composes the letter or not.
TEST_F(TecladoEspanolDb, TheDocumentTypeListFindsTheAccentedLetterTyped)
{
    con().ExecuteAction("INSERT INTO Documento (CodigoDoc, NombreDoc, TipoMovDoc) VALUES (?, ?, ?)",
                        {"NV", QStringLiteral("Nota de Devolución"), "D"});
    con().ExecuteAction("INSERT INTO Documento (CodigoDoc, NombreDoc, TipoMovDoc) VALUES (?, ?, ?)",
                        {"ND", QStringLiteral("Nota de Débito"), "C"});
    auto* w = abre<frmPartida>("frmPartida");
    ASSERT_TRUE(w);
    struct Caso {
        const char* nombre;
        Composicion como;
        const char* texto;   // what the letter's key carries
    };
    const Caso casos[] = {
        {"the letter arrives bare after the dead key", Composicion::EnLaTecla, "e"},
        {"the key carries the composed letter", Composicion::EnLaTecla, "é"},
        {"the input method commits the composed letter", Composicion::PorMetodoDeEntrada, "é"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        w->cmdNuevo->click();
        w->txtFecha->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w->txtFecha, "16/03/2026");
        QTest::keyClick(w->txtFecha, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w->DC);
        tecleaAlPaso(QStringLiteral("Nota de D"), 40);
        EXPECT_EQ(w->DC->currentText(), QStringLiteral("Nota de Devolución"));
        tecleaConAcento(Qt::Key_E, QString::fromUtf8(c.texto), c.como, 40);
        EXPECT_EQ(w->DC->currentText(), QStringLiteral("Nota de Débito"));
        tecleaAlPaso(QStringLiteral("bito"), 40);
        EXPECT_EQ(w->DC->currentText(), QStringLiteral("Nota de Débito"));
        EXPECT_EQ(boundValue(w->DC).toString(), "ND");
        EXPECT_EQ(QApplication::focusWidget(), w->DC) << "every key stayed in the list";
        w->cmdCancelar->click();
    }
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

// Alt+C on "&Cancelar" and Alt+S on "&Salir" press the focused window's own
// button; the main window's "Consultas" and "Salir" menus stay closed, and
// Enter afterwards ends nothing.
TEST_F(TecladoEspanolDb, AltAndTheUnderlinedLetterPressTheFocusedWindowsButton)
{
    struct Caso {
        const char* ventana;
        const char* caja;       // a box of the window typed into first
        Qt::Key tecla;
        bool cierra;            // "Salir": the window goes; "Cancelar": the box empties
    };
    const Caso casos[] = {
        {"FrmCajaChica", "TxtResponsable", Qt::Key_C, false}, {"FrmCajaChica", "TxtResponsable", Qt::Key_S, true},
        {"FrmCTrlDG", "TxtNoActa", Qt::Key_C, false},         {"FrmCTrlDG", "TxtNoActa", Qt::Key_S, true},
        {"FrmInventario", "TxtAnio", Qt::Key_S, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ventana) + (c.tecla == Qt::Key_C ? " Alt+C" : " Alt+S"));
        QWidget* w = WindowRegistry::instance().show(QString::fromLatin1(c.ventana));
        ASSERT_TRUE(w);
        eventos();
        auto* caja = w->findChild<QLineEdit*>(QString::fromLatin1(c.caja));
        ASSERT_TRUE(caja);
        caja->setFocus(Qt::MouseFocusReason);
        caja->clear();
        QTest::keyClicks(caja, "2026");
        ASSERT_EQ(caja->text(), "2026");
        QTest::keyClick(caja, c.tecla, Qt::AltModifier);
        eventos();
        EXPECT_FALSE(menuAbierto()) << "no menu of the main window opened";
        if (c.cierra) {
            EXPECT_FALSE(WindowRegistry::instance().find(QString::fromLatin1(c.ventana))) << "the window closed";
            // Enter now reaches whatever has the focus; the program goes on.
            if (QWidget* foco = QApplication::focusWidget())
                QTest::keyClick(foco, Qt::Key_Return);
            eventos();
            EXPECT_TRUE(mdi->isVisible());
        } else {
            EXPECT_TRUE(WindowRegistry::instance().find(QString::fromLatin1(c.ventana)));
            EXPECT_EQ(caja->text(), "") << "the window was cleared";
            closeChildWindow(w);
            eventos();
        }
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();

    // A letter the focused window has no use for still opens the menu: the
    // inventory has no "&Cancelar", so Alt+C opens "Consultas".
    auto* inventario = abre<FrmInventario>("FrmInventario");
    ASSERT_TRUE(inventario);
    inventario->TxtAnio->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(inventario->TxtAnio, Qt::Key_C, Qt::AltModifier);
    eventos();
    auto* consultas = mdi->menuBar()->findChild<QMenu*>(QStringLiteral("mnuConsultas"));
    ASSERT_TRUE(consultas);
    EXPECT_TRUE(consultas->isVisible());
    consultas->close();
}
