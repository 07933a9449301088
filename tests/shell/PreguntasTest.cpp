// Every question whose "Sí" deletes, drops what was typed, ends the program,
// closes a month or a year or reverses a closing opens on "No": a stray
// Enter or Space answers it "No" and nothing is deleted, closed or ended.
// Each window is opened the way the user opens it (the main window's menu,
// or the request the program makes for a window without one) and the
// question is brought up with the window's own button.
#include "VentanaPrincipalFixture.h"

#include "catalog/frmCuentas.h"
#include "journal/FrmDescua.h"
#include "journal/frmPartida.h"
#include "platform/forms/Tecleo.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>

class PreguntasDb : public VentanaPrincipalFixture {
protected:
    template <class T> T* abre(const char* item, const char* nombre)
    {
        if (item) {
            QAction* a = mdi->item(QString::fromLatin1(item));
            EXPECT_TRUE(a && a->isEnabled()) << item;
            if (a)
                a->trigger();
        } else {
            WindowRegistry::instance().show(QString::fromLatin1(nombre));
        }
        eventos();
        return qobject_cast<T*>(WindowRegistry::instance().find(QString::fromLatin1(nombre)));
    }
    static void clic(QAbstractButton* b)
    {
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        eventos();
    }
    static void clicEnFila(QAbstractItemView* lista, int fila)
    {
        const QModelIndex i = lista->model()->index(fila, 0);
        ASSERT_TRUE(i.isValid()) << "the list has no row " << fila;
        lista->scrollTo(i);
        const QRect r = lista->visualRect(i);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 4, r.center().y()));
        eventos();
    }
    static void escribe(QLineEdit* caja, const char* texto)
    {
        QTest::mouseClick(caja, Qt::LeftButton);
        caja->selectAll();
        tecleaAlPaso(QString::fromUtf8(texto), 0);
        eventos();
    }
    int cuantas(const QString& sql, const QVariantList& params = {}) { return con().scalar(sql, params).toInt(); }
    QDate fecha(const char* columna)
    {
        return con().Execute("select MesActivoInicio, FechaCierreAnual from ParametroCont").date(QLatin1String(columna));
    }
    void enero()
    {
        con().ExecuteAction("update ParametroCont set MesActivoInicio = ?, MesActivoFin = ?, FechaCierreAnual = ?",
                            {QDate(2026, 1, 1), QDate(2026, 1, 31), QDate(2025, 12, 31)});
    }
};

TEST_F(PreguntasDb, AStrayEnterOnEveryQuestionThatDeletesEndsClosesOrReversesAnswersNoAndNothingHappens)
{
    // An account nothing uses, which may be deleted; an entry out of balance.
    con().ExecuteAction("insert into Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable, "
                        "DebitoMensual, CreditoMensual, DebitoAcumulado, CreditoAcumulado) "
                        "values ('11100298', '111002', 'CUENTA SIN USO', 5, 10, 1, 0, 0, 0, 0)");
    con().ExecuteAction("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, Posteada, "
                        "PosteadaDesde) values (9001, 'PD', 'DES-1', ?, 1, 'CG')",
                        {QDate(2026, 3, 10)});
    con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                        "values (9001, '11100101', ?, 0)",
                        {QVariant::fromValue(*Money::parse(QStringLiteral("12.50")))});
    PeriodoActivo.iAnioActivo = 2026;
    // The treasury and budget work of the month handed over already: the
    // month-end closing's checks open no transfer.
    con().ExecuteAction("update Recibo set SentToCont = 1");
    con().ExecuteAction("update MovPresEgEnc set SentToCont = 1");

    struct Caso {
        const char* nombre;
        std::function<void()> pregunta;   // opens the window and presses the button that asks
        std::function<QString()> estado;  // what "Sí" would have changed
        const char* ventana;              // the window that stays open
        std::function<void()> prepara = {};   // what the book holds for it, beyond the demo
    };
    const Caso casos[] = {
        {"closing the module over a new account (Alt+S, Enter)",
         [this] {
             auto* w = abre<frmCuentas>("mnuCatalogo", "frmCuentas");
             ASSERT_TRUE(w);
             clic(w->btnNuevo);
             escribe(w->txtCtaContable, "11100297");
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
             eventos();
             // The menu "Salir" is open on "Cerrar Modulo".
             QWidget* menu = QApplication::activePopupWidget();
             ASSERT_TRUE(menu) << "Alt+S opened no menu";
             QTest::keyClick(menu, Qt::Key_Return);
             eventos();
         },
         [this] { return QString::number(!mdi.isNull() && mdi->isVisible()); }, "frmCuentas"},
        {"month-end closing",
         [this] { clic(abre<QWidget>("mnuCierreMensual", "frmCierreMes")->findChild<QPushButton*>("cmdOk")); },
         [this] {
             return QStringLiteral("month %1, %2 numbered")
                 .arg(fecha("MesActivoInicio").toString(Qt::ISODate))
                 .arg(cuantas("select count(*) from Partida where NumPartida is not null"));
         },
         "frmCierreMes"},
        {"year-end closing",
         [this] { clic(abre<QWidget>("mnuCierreAnual", "frmCierreAnual")->findChild<QPushButton*>("cmdOk")); },
         [this] { return fecha("FechaCierreAnual").toString(Qt::ISODate); }, "frmCierreAnual", [this] { enero(); }},
        {"reversal of closings",
         [this] {
             auto* w = abre<QWidget>("mnuReversion", "frmReversion");
             ASSERT_TRUE(w);
             escribe(w->findChild<QLineEdit*>("txtMes"), "1");
             escribe(w->findChild<QLineEdit*>("txtAno"), "2026");
             clic(w->findChild<QPushButton*>("cmdOK"));
         },
         [this] {
             return QStringLiteral("month %1, %2 posted")
                 .arg(fecha("MesActivoInicio").toString(Qt::ISODate))
                 .arg(cuantas("select count(*) from Partida where Posteada = ?", {1}));
         },
         "frmReversion"},
        {"reversal of posting",
         [this] { clic(abre<QWidget>(nullptr, "frmDesmayoriza")->findChild<QPushButton*>("cmdOk")); },
         [this] { return QString::number(cuantas("select count(*) from Partida where Posteada = ?", {1})); }, "frmDesmayoriza"},
        {"the journal's Borrar",
         [this] {
             auto* w = abre<frmPartida>("mnuPartida", "frmPartida");
             ASSERT_TRUE(w);
             clicEnFila(w->Listadescri, 0);
             clic(w->cmdBorrar);
         },
         [this] {
             return QStringLiteral("%1 entries, %2 lines")
                 .arg(cuantas("select count(*) from Partida"))
                 .arg(cuantas("select count(*) from Transaccion"));
         },
         "frmPartida"},
        {"the chart's Borrar",
         [this] {
             auto* w = abre<frmCuentas>("mnuCatalogo", "frmCuentas");
             ASSERT_TRUE(w);
             escribe(w->TxtBCuenta, "11100298");
             clicEnFila(w->Listadescri, 0);
             ASSERT_EQ(w->txtCtaContable->text(), "11100298");
             clic(w->btnBorrar);
         },
         [this] { return QString::number(cuantas("select count(*) from Catalogo where CtaContable = ?", {"11100298"})); },
         "frmCuentas"},
        {"the review of unbalanced entries",
         [this] {
             auto* w = abre<FrmDescua>(nullptr, "FrmDescua");
             ASSERT_TRUE(w);
             for (int fila = 1; fila <= w->GridBanco->rowCount(); ++fila)
                 w->setTicked(fila, true);
             clic(w->CmdEliminar);
         },
         [this] { return QString::number(cuantas("select count(*) from Partida where PartSequencial = ?", {9001})); },
         "FrmDescua"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.prepara)
            c.prepara();
        const QString antes = c.estado();
        boxes.clear();
        boxes.answerWithEnter();
        c.pregunta();
        eventos();
        QVector<ShownMessage> preguntas;
        for (const ShownMessage& m : boxes.shown())
            if (m.buttons != MsgButtons::OK)
                preguntas << m;
        ASSERT_EQ(preguntas.size(), 1) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(preguntas[0].defaultAnswer, MsgResult::No) << preguntas[0].text.toStdString();
        EXPECT_EQ(preguntas[0].answer, MsgResult::No);
        EXPECT_EQ(boxes.unexpected(), 0);
        ASSERT_TRUE(mdi) << "the program goes on";
        EXPECT_EQ(c.estado(), antes) << "nothing deleted, closed or reversed";
        QWidget* w = WindowRegistry::instance().find(QString::fromLatin1(c.ventana));
        EXPECT_TRUE(w && w->isVisible()) << "the window stays open";
        // The window given up the way its own way, for the next case.
        boxes.clear();
        boxes.answer(MsgResult::Yes);
        if (w)
            closeChildWindow(w);
        eventos();
        boxes.clear();
    }
}

// A window closed by its frame (the close box, which closes the frame the
// main window gave it) or by its own "Salir"/"Cerrar"/"Cancelar" over values
// typed and not saved asks first, opening on "No": a stray Enter keeps the
// window and what was typed; "Sí" closes it. Nothing typed, nothing asked.
TEST_F(PreguntasDb, ClosingAWindowOverTypedValuesByItsFrameOrItsOwnButtonAsksFirst)
{
    struct Caso {
        const char* ventana;
        const char* caja;     // typed into, key by key
        const char* boton;    // its own button that closes it; nullptr: the frame
    };
    const Caso casos[] = {
        {"FrmCajaChica", "TxtResponsable", nullptr},
        {"FrmCTrlDG", "TxtNoActa", nullptr},
        {"FrmCajaBanco", "TxtCaja", nullptr},
        {"FrmCajaBanco", "TxtCaja", "CmdSalir"},
        {"frmParametros", "txtNombreEmpresa", "cmdSalir"},
    };
    const auto cierra = [](QWidget* w, const char* boton) {
        if (boton) {
            clic(w->findChild<QAbstractButton*>(QString::fromLatin1(boton)));
        } else {
            auto* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            ASSERT_TRUE(marco);
            marco->close();
            eventos();
        }
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ventana) + (c.boton ? std::string(" ") + c.boton : std::string(" frame")));
        QPointer<QWidget> w = abre<QWidget>(nullptr, c.ventana);
        ASSERT_TRUE(w);
        boxes.clear();
        cierra(w, c.boton);
        EXPECT_TRUE(boxes.shown().isEmpty()) << "nothing typed: " << boxes.texts().join(" | ").toStdString();
        ASSERT_FALSE(w && WindowRegistry::instance().find(QString::fromLatin1(c.ventana)));
        eventos();

        w = abre<QWidget>(nullptr, c.ventana);
        ASSERT_TRUE(w);
        auto* caja = w->findChild<QLineEdit*>(QString::fromLatin1(c.caja));
        ASSERT_TRUE(caja);
        escribe(caja, "ABC");
        const QString escrito = caja->text();
        boxes.clear();
        boxes.answerWithEnter();
        cierra(w, c.boton);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Hay datos sin guardar en: ")))
            << boxes.shown()[0].text.toStdString();
        EXPECT_EQ(boxes.shown()[0].defaultAnswer, MsgResult::No);
        ASSERT_TRUE(w && w->isVisible()) << "the window stays";
        EXPECT_EQ(caja->text(), escrito) << "and what was typed with it";

        boxes.clear();
        boxes.answer(MsgResult::Yes);
        cierra(w, c.boton);
        EXPECT_EQ(boxes.shown().size(), 1);
        EXPECT_FALSE(WindowRegistry::instance().find(QString::fromLatin1(c.ventana))) << "Sí closes it";
        eventos();
        boxes.clear();
    }
}
