// Every window of the program when the database fails under it: the server
// stopped, or every table held by another program. Each database action of
// a window (opening it, leaving a field that is looked up, a search, a save,
// a delete, a refresh, a preview, a workbook handed over) is done the way
// the user does it, once while the database fails and once more when it
// answers again. The failure must be told in Spanish (every box the action
// shows says what happened), reach no further than the window (the
// application's guard counts what gets past a window), and leave the window
// as it was: the mode, what was typed, the lists and figures shown. The
// second time the same action works.
#include "DbFixture.h"

#include "catalog/FrmIng.h"
#include "catalog/RetornoSeleccion.h"
#include "catalog/frmCalculeNivelCta.h"
#include "catalog/frmCuentas.h"
#include "catalog/frmListaCat.h"
#include "catalog/frmMoneda.h"
#include "catalog/frmTasaCambio.h"
#include "catalog/frmTipoDoc.h"
#include "catalog/frmTiposCuenta.h"
#include "closing/frmCierreAnual.h"
#include "closing/frmCierreMes.h"
#include "closing/frmDesmayoriza.h"
#include "closing/frmMayorizar.h"
#include "closing/frmReversion.h"
#include "closing/frmTransPend.h"
#include "journal/FrmDescua.h"
#include "journal/frmPartida.h"
#include "pettycash/FrmCajaChica.h"
#include "registers/FrmCTrlDG.h"
#include "registers/FrmInteres.h"
#include "registers/FrmInventario.h"
#include "reports/frmReportes.h"
#include "shell/FrmCajaBanco.h"
#include "shell/frmParametros.h"
#include "statements/frmBalComprob.h"
#include "statements/frmBalGerAcum.h"
#include "statements/frmConsultaSaldo.h"
#include "statements/frmEstResAcum.h"
#include "statements/frmEstResMes.h"
#include "statements/frmTransCuenta.h"
#include "transfers/FrmCtaBanco.h"
#include "transfers/frmImpFromPres.h"
#include "transfers/frmImpFromTes22.h"
#include "transfers/frmTrPresEg.h"
#include "platform/db/ServidorCaido.h"
#include "platform/forms/Forms.h"
#include "platform/forms/GuardedApplication.h"
#include "platform/forms/Tecleo.h"
#include "platform/forms/WindowRegistry.h"
#include "platform/print/ReportPreview.h"
#include "platform/sheet/HandOver.h"
#include "shell/Inicio.h"
#include "shell/Ventanas.h"
#include "shell/frmMDI.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>
#include <vector>

namespace {

// The two ways falla() makes the database fail. The suite's instantiation pairs each window of the
// table with both values, so every window is driven once under each kind of failure.
enum class Falla {
    ServidorDetenido,    // nothing answers where the server was
    TablasBloqueadas,    // another program holds every table of the accounting database
};

} // namespace

// Declared ahead so that the alias V and the step type Paso can name the fixture before its class
// is defined. The table's lambdas then take a short V& and call the fixture's public helpers
// through it.
class VentanasSinBaseDb;
using V = VentanasSinBaseDb;
using Paso = std::function<void(V&)>;

// One database action of a window.
struct Accion {
    // Used as the SCOPED_TRACE label in prueba, so a failed expectation names the action it
    // belongs to.
    const char* nombre;
    Paso prepara;   // what the user did before, with the database answering (may be empty)
    // Run twice: once right after falla(), and once more after vuelve() unless reintenta gives
    // another way to try again.
    Paso hace;      // the action that meets the failing database
    // Runs only after the retry with the database answering. For a sinBase action it runs right
    // after the first attempt instead.
    Paso hecho = {};   // once it worked: what it did (may be empty)
    // The control the action itself types into or chooses in (a search made
    // as each key is typed): its new text is the user's, not a change.
    const char* teclea = nullptr;
    // When set, prueba expects ventana() to be null after the failing attempt. Before the retry it
    // reopens the window and repeats prepara, so the retry starts from the same point as the first
    // try.
    bool cierra = false;   // the window closes once it has done its work, done or not
    // What must hold once the action failed, where the action itself moves
    // what was typed (the grid's editor hands its text to its cell): checked
    // in place of the window as it was.
    Paso tras = {};
    // The action needs no database (a workbook of figures already on
    // screen): it works while the database fails, and says nothing.
    bool sinBase = false;
    // How the user tries again once the database answers, when it is not
    // the same action (empty: the same action).
    Paso reintenta = {};
    // The message the action gives for any failure, in place of the
    // failure's own words (a closing says it was cancelled).
    const char* dice = nullptr;
};

// What opening a window asks of the database.
enum class AlAbrir {
    Lee,           // it reads its data
    NoLee,         // nothing
    // pruebaApertura expects a failure box for this kind only when the server is stopped. With the
    // tables held by another program, the window opens without saying anything.
    SoloConecta,   // it opens a connection of its own, and reads nothing yet
};

// One row of the table. Its index in ventanas() is the first test parameter, so the order of the
// rows fixes which test drives which window.
struct Ventana {
    // The main window is singled out by this name (esPrincipal). It also becomes the first part of
    // the generated test name.
    const char* nombre;   // in the window registry
    // When both this and abre are empty, abre() shows the window straight through the window
    // registry.
    const char* menu;     // the main window's item that opens it; nullptr: another window opens it
    // Run in order against the same database. A later action can therefore rely on what an earlier
    // action's retry saved: each Borrar deletes the record the Aceptar before it created.
    std::vector<Accion> acciones;
    // Decides whether pruebaApertura expects the opening to report the failure or to stay silent.
    AlAbrir apertura = AlAbrir::Lee;
    // When false, pruebaApertura does not require the window to be open after the second, working
    // opening.
    bool quedaAbierta = true;   // whether it stays open once opened (a transfer may do its work and close)
    // Runs at the end of SetUp, once the demo is seeded and the main window exists, with the
    // database still answering.
    Paso datos = {};            // what the database holds for this window, beyond the demo
    // When set, it is used in place of the menu item or the plain registry request.
    Paso abre = {};             // how the window that opens it opens it, when that is more than a request
};

// The parameter is a pair: an index into ventanas() and the kind of failure. The public helpers
// are the user's gestures and checks that the table's steps call through V&.
class VentanasSinBaseDb : public DbTest, public ::testing::WithParamInterface<std::tuple<int, Falla>> {
public:
    // A function-local static, built on its first call. The instantiation, its name generator,
    // SetUp and the coverage test all read this same vector.
    static const std::vector<Ventana>& ventanas();

    // ------------------------------------------------------------ the user
    bool esPrincipal() const { return qstrcmp(ventana_->nombre, "frmMDI") == 0; }
    // The main window is the fixture's own mdi. Any other window is looked up in the registry by
    // its table name, so this returns null while that window is not open.
    QWidget* ventana() const
    {
        if (esPrincipal())
            return mdi;
        return WindowRegistry::instance().find(QString::fromLatin1(ventana_->nombre));
    }
    // Uses EXPECT_TRUE rather than ASSERT_TRUE because gtest's ASSERT macros cannot be used in a
    // function that returns a value. A missing window, or one of another class, is recorded as a
    // failure and null is returned.
    template <class T> T* v() const
    {
        T* w = qobject_cast<T*>(ventana());
        EXPECT_TRUE(w) << ventana_->nombre << " is not open";
        return w;
    }
    // Opens the window the way the program opens it: its item of the main
    // window's menus, or as the window that opens it does.
    void abre()
    {
        // The main window is opened by SetUp and stays open, so there is nothing to open here.
        if (esPrincipal())
            return;
        // A custom opening takes precedence, then the menu item, and last a direct request to the
        // registry.
        if (ventana_->abre) {
            ventana_->abre(*this);
        } else if (ventana_->menu) {
            QAction* a = mdi->item(QString::fromLatin1(ventana_->menu));
            // The item must exist and be enabled for the user level that SetUp applied (1).
            EXPECT_TRUE(a && a->isEnabled()) << ventana_->menu;
            if (a)
                a->trigger();
        } else {
            // Showing through the registry can throw DbError when the window reads while it loads.
            // Its description is shown in a message box the way the program shows it, so
            // dicenLaFalla can find it.
            try {
                WindowRegistry::instance().show(QString::fromLatin1(ventana_->nombre));
            } catch (const DbError& e) {
                MsgBox(e.description());
            }
        }
        // Lets whatever the opening posted run before the caller looks the window up.
        QApplication::processEvents();
    }
    // Flushing the deferred deletes makes the closed window really go away, so the next abre()
    // builds a fresh one instead of finding the old one.
    void cierra()
    {
        if (esPrincipal())
            return;
        if (QWidget* w = ventana())
            closeChildWindow(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // A click on a menu item of the main window.
    void menu(const char* nombre)
    {
        // ASSERT_TRUE is allowed here because the method returns void. A missing or disabled item
        // ends only this call, and callers check HasFatalFailure afterwards.
        QAction* a = mdi->item(QString::fromLatin1(nombre));
        ASSERT_TRUE(a && a->isEnabled()) << nombre;
        a->trigger();
        QApplication::processEvents();
    }
    // Refuses a hidden or disabled button, so a test never presses something the user could not
    // press. The click goes through QTest as a real mouse press and release.
    static void clic(QAbstractButton* b)
    {
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString() << " cannot be clicked";
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The box takes the focus with a click and the text is typed over what it held.
    static void escribe(QLineEdit* caja, const QString& texto)
    {
        ASSERT_TRUE(caja->isVisible() && caja->isEnabled()) << caja->objectName().toStdString();
        QTest::mouseClick(caja, Qt::LeftButton);
        // The focus is also set by hand, with the mouse reason, so the keys below reach this box
        // even if the click alone did not move the focus.
        caja->setFocus(Qt::MouseFocusReason);
        caja->selectAll();
        QTest::keyClick(caja, Qt::Key_Delete);
        QTest::keyClicks(caja, texto);
        QApplication::processEvents();
    }
    // The field is left with Tab.
    static void deja(QWidget* campo)
    {
        // The field takes the focus first when it lacks it, so the Tab leaves this field and not
        // whichever control held the focus before.
        if (QApplication::focusWidget() != campo)
            campo->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(campo, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // A key where the focus is.
    static void tecla(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Goes to whatever widget has the focus at that moment. This is how keys reach the grid's
        // cell editor, whose widget the test never names.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
        QApplication::processEvents();
    }
    // Types at the focus through tecleaAlPaso, then lets the events raised by the keys run.
    static void teclas(const QString& texto)
    {
        tecleaAlPaso(texto, 0);
        QApplication::processEvents();
    }
    // A text typed into a cell of an editable grid, ended with Enter.
    static void enCelda(QTableWidget* grid, int fila, int col, const QString& texto)
    {
        // The cell is clicked, the text typed and Enter pressed, so the text passes through the
        // grid's editor as the user's typing does.
        clicEnCelda(grid, fila, col);
        tecleaAlPaso(texto, 0);
        enter();
    }
    // A single click first makes the cell current. scrollTo brings the cell into view so that its
    // visualRect lies inside the viewport before the double click lands on its centre.
    static void dobleClicEnCelda(QTableWidget* grid, int fila, int col)
    {
        const QModelIndex i = grid->model()->index(fila, col);
        grid->scrollTo(i);
        const QPoint p = grid->visualRect(i).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QApplication::processEvents();
    }
    // Clicks 4 pixels in from the row's left edge, at its vertical middle, so the press lands
    // inside the first column of that row.
    static void clicEnLista(QTreeWidget* lista, int fila)
    {
        QTreeWidgetItem* item = lista->topLevelItem(fila);
        ASSERT_TRUE(item) << "the list has no row " << fila;
        lista->scrollToItem(item);
        const QRect r = lista->visualItemRect(item);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 4, r.center().y()));
        QApplication::processEvents();
    }
    // Same gesture for a view with a model. The row count is asserted first because index() on a
    // missing row gives an invalid index and an empty rectangle.
    static void clicEnLista(QTreeView* lista, int fila)
    {
        ASSERT_GT(lista->model()->rowCount(), fila) << "the list has no row " << fila;
        const QModelIndex i = lista->model()->index(fila, 0);
        lista->scrollTo(i);
        const QRect r = lista->visualRect(i);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 4, r.center().y()));
        QApplication::processEvents();
    }
    // A cell that has no item reads as an empty string, so a check such as comparing to "" holds
    // for a cell nobody filled.
    static QString celda(const QTableWidget* grid, int fila, int col)
    {
        const QTableWidgetItem* it = grid->item(fila, col);
        return it ? it->text() : QString();
    }
    // Steps call this just before the click that asks a question, so the question is answered with
    // r without a person.
    void responde(MsgResult r) { boxes.answer(r); }
    // Returns the first column of the first row as an int. Usually that is a count, but for
    // "select Plazo ..." it is the stored figure itself, for example 61.
    int cuantas(const QString& sql, const QVariantList& params = {}) { return con().scalar(sql, params).toInt(); }
    // Counts the preview widgets the report host received since the last olvidaSalidas().
    int previews() const { return int(previews_.size()); }
    // Previews and workbooks shown so far are put away.
    void olvidaSalidas()
    {
        // The QPointer is null for a widget already destroyed elsewhere, and deleting null does
        // nothing.
        for (QPointer<QWidget>& p : previews_)
            delete p;
        previews_.clear();
        // Emptied so that libros() counts only the workbooks of the action now being run.
        libros_.opened.clear();
    }
    int libros() const { return int(libros_.opened.size()); }

protected:
    // The preview host and the workbook opener are redirected before the main window exists, so
    // nothing the windows produce is really shown. The window's own data comes last, written with
    // the database answering and on top of the seeded demo.
    void SetUp() override
    {
        DbTest::SetUp();
        // The index always comes from the Range the suite was instantiated with, so at() stays
        // within the table.
        ventana_ = &ventanas().at(size_t(std::get<0>(GetParam())));
        falla_ = std::get<1>(GetParam());
        seedDemo(QDate(2026, 3, 15), true);
        SesionUsuario.sUsuario = QStringLiteral("CONTA");
        SesionUsuario.vDirIp = QStringLiteral("10.0.0.7");
        SesionUsuario.vComputadora = QStringLiteral("CONTA-PC");
        PeriodoActivo.iAnioActivo = 2026;
        registerWindows();
        // The lambda captures this; TearDown removes the host again so a later test never calls
        // into a destroyed fixture.
        ReportPreview::setHost([this](QWidget* p) { previews_ << p; });
        sheet::setOpener(&libros_);
        // Workbooks are written under the fixture's dir rather than wherever the program would put
        // them.
        sheet::setOutputFolder(dir.path());
        mdi = new frmMDI;
        mdi->show();
        QApplication::setActiveWindow(mdi);
        mdi->applyLevel(1);
        if (ventana_->datos)
            ventana_->datos(*this);
    }
    // otra_ is set only between falla() and vuelve() under TablasBloqueadas. It is still open here
    // only when a test stopped between the two, and closing it first lets the rest of TearDown
    // reach the database.
    void TearDown() override
    {
        if (otra_) {
            otra_->Close();
            otra_.reset();
        }
        for (QPointer<QWidget>& p : previews_)
            delete p;
        // mdi is a plain pointer owned by this fixture.
        delete mdi;
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The global hooks are reset because the host lambda and the recorder both live in this
        // fixture object.
        ReportPreview::setHost(nullptr);
        sheet::setOpener(nullptr);
        sheet::setOutputFolder(QString());
        // The global selection result is cleared because the frmTrPresEg action writes sCtaRetorno
        // into it.
        RetornoSeleccion = {};
        DbTest::TearDown();
    }

    // ------------------------------------------------------------ the database
    // The program's connections, and the one of its own a window may hold.
    QList<Connection*> conexiones() const
    {
        // frmTransPend's own connection joins the list only while that window is open, and the
        // list is taken at the moment falla() runs.
        QList<Connection*> c{&deConta().ConConta, &deConta().ContaCon, &deConta().ConBit};
        if (auto* t = WindowRegistry::instance().find<frmTransPend>(QStringLiteral("frmTransPend")))
            c << &t->conexion();
        return c;
    }
    // With ServidorDetenido, each connection is pointed at the stopped-server source and its own
    // source is saved in propias_ at the same index. With TablasBloqueadas, a separate connection
    // holds every table while the program's connections get a short timeout (1; vuelve restores
    // 30).
    void falla()
    {
        fallando_ = conexiones();
        if (falla_ == Falla::ServidorDetenido) {
            const DataSource detenido = DataSource::fromText(servidorDetenido());
            // Cleared so that propias_[i] always belongs to fallando_[i].
            propias_.clear();
            for (Connection* c : fallando_) {
                propias_ << c->dataSource();
                c->setDataSource(detenido);
            }
            return;
        }
        // Another program holds every table; a connection of a window's own
        // reaches the database anew, as the program's do.
        for (Connection* c : fallando_)
            if (c != &deConta().ConBit)
                c->Close();
        // A connection of the test's own, standing for the other program; retienePorOtroPrograma
        // does the holding on it.
        otra_ = std::make_unique<Connection>(QStringLiteral("otra"));
        retienePorOtroPrograma(*otra_);
        for (Connection* c : fallando_)
            c->setCommandTimeout(1);
    }
    // Undoes what falla() did, by index over the same list. It must run only after falla(), since
    // the held branch uses otra_ without checking it.
    void vuelve()
    {
        if (falla_ == Falla::ServidorDetenido) {
            for (int i = 0; i < fallando_.size(); ++i)
                fallando_[i]->setDataSource(propias_[i]);
            return;
        }
        // Rolling back what the other connection held releases the tables before that connection
        // is closed.
        otra_->RollbackTrans();
        otra_->Close();
        otra_.reset();
        for (Connection* c : fallando_)
            c->setCommandTimeout(30);
    }
    // What the failure says, in the user's words.
    QString seDice() const
    {
        return falla_ == Falla::ServidorDetenido ? QStringLiteral("el servidor de la base de datos no respondió")
                                                 : QStringLiteral("La base de datos está ocupada por otra estación de trabajo");
    }
    // The boxes shown while the database failed: at least one, and each
    // says what happened, in the user's words.
    void dicenLaFalla(const char* dice = nullptr) const
    {
        // A question asked before the work began is no answer to it.
        QStringList mostrados;
        for (const ShownMessage& m : boxes.shown())
            if (m.buttons == MsgButtons::OK)
                mostrados << m.text;
        EXPECT_FALSE(mostrados.isEmpty()) << "nothing was said";
        for (const QString& m : std::as_const(mostrados)) {
            EXPECT_TRUE(dice ? m == QString::fromUtf8(dice) : m.contains(seDice())) << m.toStdString();
            // A box holding any of these words would show the driver's or server's raw text to the
            // user.
            for (const char* ajeno : {"QPSQL", "FATAL", "Unable", "locked", "refused"})
                EXPECT_FALSE(m.contains(QLatin1String(ajeno))) << m.toStdString();
        }
    }
    // The message boxes that speak of a failure of the database.
    QStringList avisosDeFalla() const
    {
        // Used after steps that must work. Any box containing one of these three phrases means a
        // failure was still being reported.
        QStringList r;
        for (const QString& t : boxes.texts())
            if (t.contains(QStringLiteral("no respondió")) || t.contains(QStringLiteral("ocupada por otra estación")) ||
                t.contains(QStringLiteral("No se pudo abrir")))
                r << t;
        return r;
    }

    // What the window shows: every field, choice, list and figure, and
    // which controls are enabled (the mode). Each line begins with the
    // control's class and name.
    static QStringList estado(QWidget* w)
    {
        QStringList s;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (c->window() != w->window())
                continue;
            const QString id = QLatin1String(c->metaObject()->className()) + QLatin1Char(' ') + c->objectName() + QLatin1Char(' ');
            const QString activo = c->isEnabled() ? QStringLiteral("on") : QStringLiteral("off");
            if (auto* e = qobject_cast<QLineEdit*>(c)) {
                // A combo's own box, or the editor a grid opens on a cell.
                if (qobject_cast<QComboBox*>(e->parentWidget()) ||
                    (e->parentWidget() && qobject_cast<QAbstractItemView*>(e->parentWidget()->parentWidget())))
                    continue;
                // The combo's own box is covered by the combo's line, and a grid's editor holds
                // text that is still passing to its cell.
                s << id + activo + QStringLiteral(" = ") + e->text();
            } else if (auto* e = qobject_cast<QPlainTextEdit*>(c)) {
                s << id + activo + QStringLiteral(" = ") + e->toPlainText();
            } else if (auto* e = qobject_cast<QTextEdit*>(c)) {
                s << id + activo + QStringLiteral(" = ") + e->toPlainText();
            } else if (auto* e = qobject_cast<QComboBox*>(c)) {
                // The count of items catches a list of choices that was emptied or reloaded, even
                // when the current text stays the same.
                s << id + activo + QStringLiteral(" = ") + e->currentText() + QStringLiteral(" of ") + QString::number(e->count());
            } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
                // A plain button gives only its name and on/off state, which is how the window's
                // mode shows in the snapshot.
                s << id + activo + (b->isCheckable() ? (b->isChecked() ? QStringLiteral(" checked") : QStringLiteral(" unchecked"))
                                                     : QString());
            } else if (auto* l = qobject_cast<QLabel*>(c)) {
                // A label has no on/off part, and an empty label gives no line.
                if (!l->text().isEmpty())
                    s << id + QStringLiteral("= ") + l->text();
            } else if (auto* t = qobject_cast<QAbstractItemView*>(c)) {
                // Any item view, grid, list or tree, gives one line with its row count, then one
                // line per row with its cells joined by '|'. A checked cell ends in "[x]" and an
                // unchecked one in "[ ]".
                const QAbstractItemModel* m = t->model();
                if (!m)
                    continue;
                s << id + activo + QStringLiteral(" rows ") + QString::number(m->rowCount());
                for (int r = 0; r < m->rowCount(); ++r) {
                    QStringList fila;
                    for (int k = 0; k < m->columnCount(); ++k) {
                        const QModelIndex i = m->index(r, k);
                        QString celda = i.data().toString();
                        // The role returns an invalid QVariant for a cell without a check box, so
                        // only check-box cells get a marker.
                        if (const QVariant marca = i.data(Qt::CheckStateRole); marca.isValid())
                            celda += marca.toInt() == Qt::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]");
                        fila << celda;
                    }
                    s << id + QStringLiteral("[") + QString::number(r) + QStringLiteral("] ") + fila.join(QLatin1Char('|'));
                }
            }
        }
        return s;
    }
    // Lines missing afterwards are marked "- " and new ones "+ ". The test is by membership, so
    // ["A","B"] against ["B","A"] gives no lines and is reported as a change of order. The report
    // is cut at 40 lines.
    static std::string diferencias(const QStringList& antes, const QStringList& despues)
    {
        QStringList d;
        for (const QString& l : antes)
            if (!despues.contains(l))
                d << QStringLiteral("- ") + l;
        for (const QString& l : despues)
            if (!antes.contains(l))
                d << QStringLiteral("+ ") + l;
        if (d.isEmpty() && antes != despues)
            d << QStringLiteral("(the same lines in another order)");
        return d.mid(0, 40).join(QLatin1Char('\n')).toStdString();
    }

    // Runs what the user does; whatever escapes it is a fault of the window.
    void ejecuta(const Paso& paso)
    {
        try {
            paso(*this);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "an exception left the action: " << e.what();
        }
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Opens the window while the database fails, then again once it answers. The second opening
    // must report nothing about a failure.
    void pruebaApertura()
    {
        SCOPED_TRACE("opening");
        // Read before the failure, so only what this opening lets past the window changes the
        // count.
        const int atrapadas = GuardedApplication::caught();
        falla();
        // Cleared after falla() so that only the boxes of the opening are judged.
        boxes.clear();
        ejecuta([](V& p) { p.abre(); });
        EXPECT_EQ(GuardedApplication::caught(), atrapadas) << "the failure got past the window";
        // Lee always expects a box. SoloConecta expects one only under a stopped server. NoLee
        // never expects one, and in that case the window must be open and silent.
        if (ventana_->apertura == AlAbrir::Lee ||
            (ventana_->apertura == AlAbrir::SoloConecta && falla_ == Falla::ServidorDetenido)) {
            dicenLaFalla();
        } else {
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
            EXPECT_TRUE(ventana());
        }
        vuelve();
        // Closes whatever the failing opening left open, so the second opening creates the window
        // anew.
        cierra();
        boxes.clear();
        ejecuta([](V& p) { p.abre(); });
        EXPECT_TRUE(avisosDeFalla().isEmpty()) << boxes.texts().join(" | ").toStdString();
        // Left unchecked for the transfers marked false in the table, which may close by
        // themselves once opened.
        if (ventana_->quedaAbierta) {
            EXPECT_TRUE(ventana()) << "the window opens once the database answers";
        }
    }

    // Once while the database fails, once when it answers again.
    void prueba(const Accion& a)
    {
        SCOPED_TRACE(a.nombre);
        // Each action starts from the window as it opens.
        cierra();
        olvidaSalidas();
        boxes.clear();
        abre();
        ASSERT_TRUE(ventana()) << "the window did not open";
        // The opening with the database answering must be silent. A box here would come from
        // something left over, not from the action.
        ASSERT_TRUE(avisosDeFalla().isEmpty()) << boxes.texts().join(" | ").toStdString();
        boxes.clear();
        if (a.prepara)
            ejecuta(a.prepara);
        // prepara's ASSERTs only end the step, so a fatal failure there is caught here before the
        // snapshot is taken.
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(avisosDeFalla().isEmpty()) << boxes.texts().join(" | ").toStdString();
        // A QPointer, so it turns null if the failing action closes or deletes the window.
        QPointer<QWidget> w = ventana();
        ASSERT_TRUE(w);
        QStringList antes = estado(w);
        const int atrapadas = GuardedApplication::caught();

        // Cleared after falla() so that only the boxes of the failing action are judged.
        falla();
        boxes.clear();
        ejecuta(a.hace);
        EXPECT_EQ(GuardedApplication::caught(), atrapadas) << "the failure got past the window";
        // Such an action must stay silent even while the database fails, and what it produced is
        // checked at once. There is no retry, and vuelve() restores the database before returning.
        if (a.sinBase) {
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
            if (a.hecho)
                ejecuta(a.hecho);
            vuelve();
            return;
        }
        dicenLaFalla(a.dice);
        if (a.cierra)
            EXPECT_FALSE(ventana()) << "the window closes, done or not";
        else
            EXPECT_TRUE(w) << "the window closed";
        // tras replaces the snapshot comparison whenever the action itself moves what was typed.
        if (a.tras) {
            ejecuta(a.tras);
        } else if (w) {
            QStringList despues = estado(w);
            // Lines whose second field is the typed control's name are dropped from both
            // snapshots. "QLineEdit TxtBCuenta on = 51" has "TxtBCuenta" as its second
            // space-separated field.
            if (a.teclea) {
                const QString tecleado = QLatin1String(a.teclea);
                for (QStringList* l : {&antes, &despues})
                    l->erase(std::remove_if(l->begin(), l->end(),
                                            [&](const QString& x) { return x.section(QLatin1Char(' '), 1, 1) == tecleado; }),
                             l->end());
            }
            // Compared as ordered lists, so rows shown in another order count as a change too.
            EXPECT_TRUE(antes == despues) << "the window changed:\n" << diferencias(antes, despues);
        }

        vuelve();
        // A window that closed gets reopened, with prepara run again while the database answers,
        // so the retry meets the same window the failure met.
        if (a.cierra || !w) {
            cierra();
            abre();
            boxes.clear();
            if (a.prepara)
                ejecuta(a.prepara);
        }
        boxes.clear();
        ejecuta(a.reintenta ? a.reintenta : a.hace);
        // Compared with the count taken before the failure, so neither attempt may let anything
        // past the window.
        EXPECT_EQ(GuardedApplication::caught(), atrapadas);
        EXPECT_TRUE(avisosDeFalla().isEmpty()) << boxes.texts().join(" | ").toStdString();
        if (a.hecho) {
            // Adds the boxes of the retry to any failure reported by hecho.
            SCOPED_TRACE("shown once the database answered: " + boxes.texts().join(" | ").toStdString());
            ejecuta(a.hecho);
        }
    }

    // Raw pointer owned by the fixture, created in SetUp and deleted in TearDown.
    frmMDI* mdi = nullptr;
    // Points into the static table, which outlives every test.
    const Ventana* ventana_ = nullptr;
    Falla falla_ = Falla::ServidorDetenido;

private:
    // Parallel to propias_: the same index belongs to the same connection.
    QList<Connection*> fallando_;
    QList<DataSource> propias_;
    // Non-null only between falla() and vuelve() under TablasBloqueadas.
    std::unique_ptr<Connection> otra_;
    // Widgets received by the preview host in SetUp, deleted by olvidaSalidas and TearDown.
    QList<QPointer<QWidget>> previews_;
    // Installed as the workbook opener in SetUp. Its opened list is what libros() counts.
    sheet::RecordingOpener libros_;
};

namespace {
// The journal window with a new entry's header typed and the grid's editor
// on the first account cell.
void nuevaPartida(V& p, const char* numero)
{
    // The document type is set through setBoundValue on the combo instead of typing. The grid gets
    // the focus with the Tab reason, as when the user tabs into it.
    auto* w = p.v<frmPartida>();
    p.clic(w->cmdNuevo);
    p.escribe(w->txtFecha, "16/03/2026");
    setBoundValue(w->DC, "PD");
    p.escribe(w->txtNumDoc, QString::fromLatin1(numero));
    w->Flex->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}
// A line typed into the grid from its account cell: the code, Tab, the
// debit (or Tab and the credit), Tab.
void lineaTecleada(V& p, const char* cuenta, const char* debito, const char* credito)
{
    // After one line the editor stands on the next row's account cell: the checks for "leaving the
    // account cell" expect row 1, column 0 after a single debit line.
    p.teclas(QString::fromLatin1(cuenta));
    p.tecla(Qt::Key_Tab);
    if (debito) {
        p.teclas(QString::fromLatin1(debito));
        p.tecla(Qt::Key_Tab);
    } else {
        p.tecla(Qt::Key_Tab);
        p.teclas(QString::fromLatin1(credito));
        p.tecla(Qt::Key_Tab);
    }
}
// The row of the review that shows the entry without lines.
int filaIncompleta(V& p)
{
    // Column 3 of the review holds the document number. When no row matches, a non-fatal failure
    // is recorded and row 0 is returned so the step can go on.
    auto* w = p.v<FrmDescua>();
    for (int r = 0; r < w->GridBanco->rowCount(); ++r)
        if (p.celda(w->GridBanco, r, 3) == "INC-1")
            return r;
    ADD_FAILURE() << "the review does not list the entry";
    return 0;
}
// The entry the journal window's list shows first, loaded.
void partidaDeLaLista(V& p) { p.clicEnLista(p.v<frmPartida>()->Listadescri, 0); }
// The report window re-targeted from its menu item, with a range of dates.
void reporteConFechas(V& p, const char* item)
{
    // The item re-targets the same report window. The dates are typed without separators, as in
    // "01032026".
    p.menu(item);
    auto* w = p.v<frmReportes>();
    p.escribe(w->txtFechaDesde, "01032026");
    p.escribe(w->txtFechaHasta, "31032026");
}
} // namespace

// Each row reads as {name, menu item, actions, opening, stays open, data, how it opens}. Each
// action reads as {name, prepara, hace, hecho, teclea, cierra, tras, sinBase, reintenta, dice},
// filled by position.
const std::vector<Ventana>& VentanasSinBaseDb::ventanas()
{
    // Built on first use and kept for the whole run, so every caller sees the same rows at the
    // same indexes.
    static const std::vector<Ventana> lista = {
        // ---------------------------------------------------------------- shell
        {"frmMDI", nullptr, {
            {"Importar Partidas", {}, [](V& p) { p.menu("ImporPar"); },
             [](V& p) { EXPECT_GT(p.cuantas("select count(*) from Partida where TipoDocumento = 'R'"), 0); }},
            {"Notas a Estados Financieros", {}, [](V& p) { p.menu("mnuMayores"); },
             [](V& p) { EXPECT_EQ(p.previews(), 1); }},
        }, AlAbrir::NoLee},
        {"frmParametros", "mnuParametro", {
            {"Aceptar", [](V& p) { p.escribe(p.v<frmParametros>()->txtNombreEmpresa, "MUNICIPALIDAD DE PRUEBA"); },
             [](V& p) { p.clic(p.v<frmParametros>()->cmdOk); },
             [](V& p) {
                 // Exactly one parameters row must carry the name prepara typed, which proves the
                 // retried Aceptar saved it.
                 EXPECT_EQ(p.cuantas("select count(*) from ParametroCont where NombreEmpresa = 'MUNICIPALIDAD DE PRUEBA'"), 1);
             }},
        }},
        {"FrmCajaBanco", "CBanco", {
            {"Guardar",
             [](V& p) {
                 // hecho looks for these two codes together in the parameters row.
                 auto* w = p.v<FrmCajaBanco>();
                 p.escribe(w->TxtCaja, "101");
                 p.escribe(w->TxtBanco, "102");
             },
             [](V& p) { p.clic(p.v<FrmCajaBanco>()->CmdGuardar); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from ParametroCont where CtaCaja = '101' and CtaBanco = '102'"), 1); }},
        }},
        {"frmCreditos", nullptr, {}, AlAbrir::NoLee},
        // ---------------------------------------------------------------- catalog
        {"frmTipoDoc", "mnuDocumentos", {
            {"moving to the last code", {}, [](V& p) { p.clic(p.v<frmTipoDoc>()->btnNav[RecordWindow::Ultimo]); },
             [](V& p) { EXPECT_FALSE(p.v<frmTipoDoc>()->txtCodigoDoc->text().isEmpty()); }},
            {"leaving the code of a new type",
             [](V& p) { auto* w = p.v<frmTipoDoc>(); p.clic(w->btnNuevo); p.escribe(w->txtCodigoDoc, "ZZ"); },
             [](V& p) { p.deja(p.v<frmTipoDoc>()->txtCodigoDoc); }},
            {"Aceptar",
             [](V& p) {
                 // A whole new type is typed, so the failing btnOk is the save of a new record.
                 // Code ZY, once saved by the retry, is the record the Borrar action deletes next.
                 auto* w = p.v<frmTipoDoc>();
                 p.clic(w->btnNuevo);
                 p.escribe(w->txtCodigoDoc, "ZY");
                 p.escribe(w->txtNombreDoc, "Zeta");
                 p.escribe(w->txtTipoMovDoc, "D");
             },
             [](V& p) { p.clic(p.v<frmTipoDoc>()->btnOk); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from Documento where CodigoDoc = 'ZY'"), 1); }},
            {"Borrar", [](V& p) { p.clic(p.v<frmTipoDoc>()->btnNav[RecordWindow::Ultimo]); },
             [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<frmTipoDoc>()->btnBorrar); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from Documento where CodigoDoc = 'ZY'"), 0); }},
        }, AlAbrir::NoLee},
        {"frmTiposCuenta", "mnuTiposCuenta", {
            {"moving to the first code", {}, [](V& p) { p.clic(p.v<frmTiposCuenta>()->btnNav[RecordWindow::Primero]); }},
            {"leaving the code of a new type",
             [](V& p) { auto* w = p.v<frmTiposCuenta>(); p.clic(w->btnNuevo); p.escribe(w->txtCodigoTipoCuenta, "77"); },
             [](V& p) { p.deja(p.v<frmTiposCuenta>()->txtCodigoTipoCuenta); }},
            {"Aceptar",
             [](V& p) {
                 // Code 78 plays the same part here: saved by this action, then deleted by Borrar.
                 auto* w = p.v<frmTiposCuenta>();
                 p.clic(w->btnNuevo);
                 p.escribe(w->txtCodigoTipoCuenta, "78");
                 p.escribe(w->txtNombreTipoCuenta, "Orden");
             },
             [](V& p) { p.clic(p.v<frmTiposCuenta>()->btnOk); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from TipoCuenta where CodigoTipoCuenta = '78'"), 1); }},
            {"Borrar", [](V& p) { p.clic(p.v<frmTiposCuenta>()->btnNav[RecordWindow::Ultimo]); },
             [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<frmTiposCuenta>()->btnBorrar); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from TipoCuenta where CodigoTipoCuenta = '78'"), 0); }},
        }, AlAbrir::NoLee},
        {"frmCuentas", "mnuCatalogo", {
            // Each key typed searches.
            {"searching by code", {}, [](V& p) { p.escribe(p.v<frmCuentas>()->TxtBCuenta, "51"); }, {}, "TxtBCuenta"},
            {"searching by name", {}, [](V& p) { p.escribe(p.v<frmCuentas>()->TxtBNombre, "ban"); }, {}, "TxtBNombre"},
            {"choosing an account in the list", {}, [](V& p) { p.clicEnLista(p.v<frmCuentas>()->Listadescri, 2); },
             [](V& p) { EXPECT_FALSE(p.v<frmCuentas>()->txtCtaContable->text().isEmpty()); }},
            {"Nuevo", {}, [](V& p) { p.clic(p.v<frmCuentas>()->btnNuevo); },
             [](V& p) { EXPECT_EQ(p.v<frmCuentas>()->mode(), 1); }},
            {"leaving the parent account of a new one",
             [](V& p) {
                 // Only leaving the parent account is tried, so code 11100298 is never saved.
                 auto* w = p.v<frmCuentas>();
                 p.clic(w->btnNuevo);
                 p.escribe(w->txtCtaContable, "11100298");
                 p.escribe(w->txtNombreCta, "OTRO BANCO");
                 p.escribe(w->txtCtaMayor, "111002");
             },
             [](V& p) { p.deja(p.v<frmCuentas>()->txtCtaMayor); }},
            {"Aceptar a new account",
             [](V& p) {
                 // The account type goes through setBoundValue. The operable box is ticked and
                 // then left with Tab, so its leave handling runs before the save.
                 auto* w = p.v<frmCuentas>();
                 p.clic(w->btnNuevo);
                 p.escribe(w->txtCtaContable, "11100299");
                 p.escribe(w->txtNombreCta, "BANCO DE PRUEBA");
                 p.escribe(w->txtCtaMayor, "111002");
                 setBoundValue(w->dcTipoCuenta, "10");
                 w->chkOperable->setChecked(true);
                 p.deja(w->chkOperable);
             },
             [](V& p) { p.clic(p.v<frmCuentas>()->btnOk); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from Catalogo where CtaContable = '11100299'"), 1); }},
            {"Borrar",
             [](V& p) {
                 // Searching for the code the previous action saved leaves it as row 0 of the
                 // list, which is the row the click chooses.
                 auto* w = p.v<frmCuentas>();
                 p.escribe(w->TxtBCuenta, "11100299");
                 p.clicEnLista(w->Listadescri, 0);
             },
             [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<frmCuentas>()->btnBorrar); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from Catalogo where CtaContable = '11100299'"), 0); }},
        }},
        {"frmListaCat", nullptr, {
            {"Buscar", [](V& p) { p.escribe(p.v<frmListaCat>()->txtString, "banco"); },
             [](V& p) { p.clic(p.v<frmListaCat>()->CmdBuscar); }},
        }},
        {"frmMoneda", nullptr, {
            {"leaving the code of a new currency",
             [](V& p) { auto* w = p.v<frmMoneda>(); p.clic(w->CmdNuevo); p.escribe(w->txtCodigoMoneda, "E"); },
             [](V& p) { p.deja(p.v<frmMoneda>()->txtCodigoMoneda); }},
            {"Aceptar",
             [](V& p) {
                 // Leaving the name with Tab lets its leave handling run before the save. The
                 // Borrar action then goes to the last record and expects currency E to be gone.
                 auto* w = p.v<frmMoneda>();
                 p.clic(w->CmdNuevo);
                 p.escribe(w->txtCodigoMoneda, "E");
                 p.escribe(w->txtNombreMoneda, "Euro");
                 p.deja(w->txtNombreMoneda);
             },
             [](V& p) { p.clic(p.v<frmMoneda>()->cmdOk); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from Moneda where CodigoMoneda = 'E'"), 1); }},
            {"Borrar", [](V& p) { p.clic(p.v<frmMoneda>()->cmdLast); },
             [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<frmMoneda>()->cmdBorrar); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from Moneda where CodigoMoneda = 'E'"), 0); }},
        }},
        {"frmTasaCambio", nullptr, {
            {"leaving the currency of a new rate",
             [](V& p) {
                 // filaEnEdicion is the row that CmdNuevo opened for the new rate.
                 auto* w = p.v<frmTasaCambio>();
                 p.clic(w->CmdNuevo);
                 p.enCelda(w->DG_TasaCambio, w->filaEnEdicion(), frmTasaCambio::ColMoneda, "D");
             },
             [](V& p) {
                 auto* w = p.v<frmTasaCambio>();
                 // Clicking another cell of the same row is what leaves the currency cell and sets
                 // off its lookup.
                 clicEnCelda(w->DG_TasaCambio, w->filaEnEdicion(), frmTasaCambio::ColFecha);
             }},
            {"Aceptar",
             [](V& p) {
                 auto* w = p.v<frmTasaCambio>();
                 p.clic(w->CmdNuevo);
                 // The row is read once so that the four cells land on the same new rate.
                 const int fila = w->filaEnEdicion();
                 p.enCelda(w->DG_TasaCambio, fila, frmTasaCambio::ColMoneda, "D");
                 p.enCelda(w->DG_TasaCambio, fila, frmTasaCambio::ColFecha, "20/03/2026");
                 p.enCelda(w->DG_TasaCambio, fila, frmTasaCambio::ColVenta, "24.85");
                 p.enCelda(w->DG_TasaCambio, fila, frmTasaCambio::ColCompra, "24.65");
             },
             [](V& p) { p.clic(p.v<frmTasaCambio>()->cmdOk); },
             [](V& p) {
                 // The date is bound to the "?" placeholder rather than written into the SQL text.
                 EXPECT_EQ(p.cuantas("select count(*) from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = ?",
                                     {QDate(2026, 3, 20)}), 1);
             }},
            {"Borrar", [](V& p) { clicEnCelda(p.v<frmTasaCambio>()->DG_TasaCambio, 0, 0); },
             [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<frmTasaCambio>()->cmdBorrar); }},
        }},
        {"FrmIng", "CdAnio", {
            {"Buscar", [](V& p) { p.escribe(p.v<FrmIng>()->TxtBuscar, "a"); }, [](V& p) { p.clic(p.v<FrmIng>()->CmdBuscar); }},
            {"Guardar",
             [](V& p) {
                 auto* w = p.v<FrmIng>();
                 // The grid's last row receives the new line.
                 const int fila = w->GridCatastro->rowCount() - 1;
                 p.enCelda(w->GridCatastro, fila, 1, "51100199");
                 p.enCelda(w->GridCatastro, fila, 2, "Planilla anterior");
             },
             [](V& p) { p.clic(p.v<FrmIng>()->CmdGuardar); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from Proyectos where CtaEgreso = '51100199'"), 1); }},
            {"deleting a saved line", {}, [](V& p) { p.responde(MsgResult::Yes); p.dobleClicEnCelda(p.v<FrmIng>()->GridCatastro, 0, 1); }},
        }},
        {"frmCalculeNivelCta", "mnuNivCta", {
            {"Recalcular", {}, [](V& p) { p.clic(p.v<frmCalculeNivelCta>()->btnRecalcular); }, {}, nullptr, true},
        }, AlAbrir::NoLee},
        // ---------------------------------------------------------------- journal
        {"frmPartida", "mnuPartida", {
            {"choosing an entry in the list", {}, partidaDeLaLista,
             [](V& p) { EXPECT_FALSE(p.v<frmPartida>()->txtSeq->text().isEmpty()); }},
            {"searching by document", [](V& p) { p.escribe(p.v<frmPartida>()->TxtBDoc, "0"); },
             [](V& p) { p.deja(p.v<frmPartida>()->TxtBDoc); }},
            {"searching by account", {}, [](V& p) { p.escribe(p.v<frmPartida>()->TxtCuenta, "111"); }, {}, "TxtCuenta"},
            {"searching by dates",
             [](V& p) {
                 // These dates are typed with slashes, unlike the report windows' "01032026".
                 auto* w = p.v<frmPartida>();
                 p.escribe(w->TxtDe, "01/03/2026");
                 p.escribe(w->TxtHasta, "31/03/2026");
             },
             [](V& p) { p.deja(p.v<frmPartida>()->TxtHasta); }},
            {"searching by type", [](V& p) { p.v<frmPartida>()->DcTipo->setFocus(); },
             [](V& p) { p.tecla(Qt::Key_Down); }, {}, "DcTipo"},
            {"leaving the document number of a new entry",
             [](V& p) {
                 // The header is complete except that the number has not yet been left, so the
                 // failing Tab sets off the number's check.
                 auto* w = p.v<frmPartida>();
                 p.clic(w->cmdNuevo);
                 p.escribe(w->txtFecha, "16/03/2026");
                 setBoundValue(w->DC, "PD");
                 p.escribe(w->txtNumDoc, "PD-990");
             },
             [](V& p) { p.deja(p.v<frmPartida>()->txtNumDoc); }},
            {"leaving the account cell of a line",
             [](V& p) {
                 // One debit line of 3333.33 is typed, then the next account code without leaving
                 // its cell, so the failing Tab is the account lookup itself.
                 nuevaPartida(p, "PD-991");
                 lineaTecleada(p, "51100101", "3333.33", nullptr);
                 p.teclas("11100201");
             },
             [](V& p) { p.tecla(Qt::Key_Tab); },
             [](V& p) { EXPECT_EQ(p.celda(p.v<frmPartida>()->Flex, 1, 1), "BANCO UNO CUENTA DE CHEQUES"); },
             nullptr, false,
             [](V& p) {
                 // Because the editor has already handed its code to the cell, the whole-window
                 // snapshot cannot be used. These checks pin down the state instead: still a new
                 // entry, focus in the editor on row 1 column 0, the code in both editor and cell,
                 // no account name, two rows, and the first line's total.
                 auto* w = p.v<frmPartida>();
                 EXPECT_EQ(w->modo(), frmPartida::Nuevo);
                 EXPECT_EQ(QApplication::focusWidget(), w->txtFlex);
                 EXPECT_EQ(w->Flex->currentRow(), 1);
                 EXPECT_EQ(w->Flex->currentColumn(), 0);
                 EXPECT_EQ(w->txtFlex->text(), "11100201");
                 EXPECT_EQ(p.celda(w->Flex, 1, 0), "11100201");
                 EXPECT_EQ(p.celda(w->Flex, 1, 1), "");
                 EXPECT_EQ(w->Flex->rowCount(), 2);
                 // The debit 3333.33 typed by lineaTecleada, shown with a thousands separator.
                 EXPECT_EQ(w->lblTotal1->text(), "3,333.33");
             }},
            {"a code picked in the account list",
             [](V& p) {
                 // F5 in the account cell opens the account list. The row whose column 1 holds
                 // 11100201 is made current, and the list takes the focus so that the failing
                 // Enter picks it.
                 nuevaPartida(p, "PD-992");
                 p.tecla(Qt::Key_F5);
                 auto* lista = WindowRegistry::instance().find<frmListaCat>(QStringLiteral("frmListaCat"));
                 ASSERT_TRUE(lista);
                 for (int r = 0; r < lista->FlexCont->rowCount(); ++r)
                     if (p.celda(lista->FlexCont, r, 1) == "11100201")
                         lista->FlexCont->setCurrentCell(r, 1);
                 lista->FlexCont->setFocus();
             },
             [](V& p) { p.tecla(Qt::Key_Return); },
             [](V& p) { EXPECT_EQ(p.celda(p.v<frmPartida>()->Flex, 0, 1), "BANCO UNO CUENTA DE CHEQUES"); },
             nullptr, false,
             [](V& p) {
                 auto* w = p.v<frmPartida>();
                 EXPECT_EQ(w->modo(), frmPartida::Nuevo);
                 EXPECT_EQ(w->Flex->currentRow(), 0);
                 EXPECT_EQ(w->Flex->currentColumn(), 0);
                 // The picked code stays in the cell unchecked, which is why the retry is a Tab
                 // from that cell and not another Enter in the list.
                 EXPECT_EQ(w->txtFlex->text(), "11100201") << "the picked code stays in its cell, unchecked";
                 EXPECT_EQ(p.celda(w->Flex, 0, 1), "");
             },
             false,
             // Tab from the code the pick left in the cell.
             [](V& p) { p.tecla(Qt::Key_Tab); }},
            {"Acepta",
             [](V& p) {
                 // A debit and a credit of the same 3333.33, so the entry balances before Acepta.
                 nuevaPartida(p, "PD-993");
                 lineaTecleada(p, "51100101", "3333.33", nullptr);
                 lineaTecleada(p, "11100201", nullptr, "3333.33");
             },
             [](V& p) { p.clic(p.v<frmPartida>()->cmdOk); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from Partida where NumDocumento = 'PD-993'"), 1); }},
            {"Modifica", partidaDeLaLista, [](V& p) { p.clic(p.v<frmPartida>()->cmdModificar); },
             [](V& p) { EXPECT_EQ(p.v<frmPartida>()->modo(), frmPartida::Modifica); }},
            {"Borrar", partidaDeLaLista, [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<frmPartida>()->cmdBorrar); }},
        }},
        {"FrmDescua", nullptr, {
            {"opening an entry in the journal window", {},
             [](V& p) { p.dobleClicEnCelda(p.v<FrmDescua>()->GridBanco, filaIncompleta(p), 2); },
             [](V& p) {
                 // The double click opens the journal window on the entry without lines; INC-1 is
                 // the number that the window's data step inserted.
                 auto* partida = WindowRegistry::instance().find<frmPartida>(QStringLiteral("frmPartida"));
                 ASSERT_TRUE(partida);
                 EXPECT_EQ(partida->txtNumDoc->text(), "INC-1");
             }},
            {"Eliminar", [](V& p) { p.v<FrmDescua>()->setTicked(filaIncompleta(p) + 1, true); },
             [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<FrmDescua>()->CmdEliminar); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from Partida where NumDocumento = 'INC-1'"), 0); }},
        }, AlAbrir::Lee, true,
         [](V& p) {
             // An entry without lines: the review lists it.
             p.con().ExecuteAction(QStringLiteral("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, "
                                                  "FechaPartida, DescripcionPartida, Posteada, PosteadaDesde) "
                                                  "values (9001, 'PD', 'INC-1', ?, 'Incompleta', 0, 'CG')"),
                                   {QDate(2026, 3, 10)});
         }},
        // ---------------------------------------------------------------- closing
        {"frmCierreMes", "mnuCierreMensual", {
            {"Efectuar Cierre", {}, [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<frmCierreMes>()->cmdOk); }},
        }},
        {"frmCierreAnual", "mnuCierreAnual", {
            {"Efectuar Cierre", {}, [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<frmCierreAnual>()->cmdOk); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from ParametroCont where FechaCierreAnual = ?", {QDate(2027, 12, 31)}), 1); },
             nullptr, true, {}, false, {}, "Error 207: Han ocurrido errores en el proceso. Cierre cancelado"},
        }, AlAbrir::Lee, true,
         [](V& p) {
             // The month after the year's end is in process.
             p.con().ExecuteAction(QStringLiteral("update ParametroCont set FechaCierreAnual = ?, MesActivoInicio = ?, "
                                                  "MesActivoFin = ?"),
                                   {QDate(2026, 12, 31), QDate(2027, 1, 1), QDate(2027, 1, 31)});
         }},
        {"frmReversion", "mnuReversion", {
            {"Reversar",
             [](V& p) {
                 // Month 2 of 2026 to reverse. This action closes its window, done or not.
                 auto* w = p.v<frmReversion>();
                 p.escribe(w->txtMes, "2");
                 p.escribe(w->txtAno, "2026");
             },
             [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<frmReversion>()->cmdOK); }, {}, nullptr, true},
        }},
        {"frmMayorizar", nullptr, {
            {"Mayorizar", {}, [](V& p) { p.clic(p.v<frmMayorizar>()->cmdOk); }},
        }},
        {"frmDesmayoriza", nullptr, {
            {"Reversar", {}, [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<frmDesmayoriza>()->cmdOk); }},
        }, AlAbrir::NoLee},
        {"frmTransPend", nullptr, {
            {"Mostrar Datos",
             [](V& p) {
                 // The two dates typed without separators, for the "Mostrar Datos" query.
                 auto* w = p.v<frmTransPend>();
                 p.escribe(w->txtFecha1, "01032026");
                 p.escribe(w->txtFecha2, "31032026");
             },
             [](V& p) { p.clic(p.v<frmTransPend>()->cmdOk); }},
        }, AlAbrir::SoloConecta},
        // ---------------------------------------------------------------- statements
        {"frmBalComprob", "mnuBalazaComprobacion", {
            {"Renovar", {}, [](V& p) { p.clic(p.v<frmBalComprob>()->cmdOk); }},
            {"the workbook of the figures shown", {}, [](V& p) { p.clic(p.v<frmBalComprob>()->cmdToExcel); },
             [](V& p) { EXPECT_EQ(p.libros(), 1); }, nullptr, false, {}, true},
        }},
        {"frmBalGerAcum", "mnuBalanceGen", {
            {"Renovar", {}, [](V& p) { p.clic(p.v<frmBalGerAcum>()->cmdOk); }},
        }},
        {"frmEstResAcum", "mnuEstResAcum", {
            {"Renovar", {}, [](V& p) { p.clic(p.v<frmEstResAcum>()->cmdOk); }},
        }},
        {"frmEstResMes", nullptr, {
            {"Renovar", [](V& p) { p.escribe(p.v<frmEstResMes>()->txtNivel, "3"); },
             [](V& p) { p.clic(p.v<frmEstResMes>()->cmdOk); }},
        }},
        {"frmConsultaSaldo", "mnuSaldoxCuenta", {
            {"Consultar", [](V& p) { p.escribe(p.v<frmConsultaSaldo>()->txtCuenta, "11100201"); },
             [](V& p) { p.clic(p.v<frmConsultaSaldo>()->cmdOk); },
             [](V& p) { EXPECT_EQ(p.v<frmConsultaSaldo>()->lblNombre->text(), "BANCO UNO CUENTA DE CHEQUES"); }},
        }},
        {"frmTransCuenta", "mnuTransacRealizadas", {
            {"Consultar",
             [](V& p) {
                 // Account and range of dates; once the database answers, the grid must show at
                 // least one transaction.
                 auto* w = p.v<frmTransCuenta>();
                 p.escribe(w->txtCuenta, "11100201");
                 p.escribe(w->txtFecha1, "01032026");
                 p.escribe(w->txtFecha2, "31032026");
             },
             [](V& p) { p.clic(p.v<frmTransCuenta>()->cmdOk); },
             [](V& p) { EXPECT_GT(p.v<frmTransCuenta>()->DataGrid1->rowCount(), 0); }},
        }, AlAbrir::NoLee},
        // ---------------------------------------------------------------- transfers
        {"frmImpFromTes", nullptr, {}, AlAbrir::Lee, false},
        {"frmImpFromPres22", nullptr, {}, AlAbrir::Lee, false},
        {"frmImpFromTes22", nullptr, {
            {"Buscar", [](V& p) { p.escribe(p.v<frmImpFromTes22>()->txtFecha, "05032026"); },
             [](V& p) { p.clic(p.v<frmImpFromTes22>()->cmdBuscar); },
             [](V& p) { EXPECT_GT(p.v<frmImpFromTes22>()->Flex->rowCount(), 0); }},
            {"Importar Datos",
             [](V& p) {
                 // The search runs in prepara so that the grid already holds lines when the
                 // failing import starts.
                 auto* w = p.v<frmImpFromTes22>();
                 p.escribe(w->txtFecha, "05032026");
                 p.clic(w->cmdBuscar);
             },
             [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<frmImpFromTes22>()->cmdOk); },
             [](V& p) { EXPECT_GT(p.cuantas("select count(*) from Partida where TipoDocumento = 'R'"), 0); }},
        }},
        {"frmImpFromPres", "mnuTranFromPres", {
            {"Buscar", [](V& p) { p.escribe(p.v<frmImpFromPres>()->txtFecha, "08032026"); },
             [](V& p) { p.clic(p.v<frmImpFromPres>()->cmdBuscar); }},
            {"Transferir Datos",
             [](V& p) {
                 // The search for 8 March fills the grid. The step then looks for a line with
                 // something in column 0 and nothing in column 3.
                 auto* w = p.v<frmImpFromPres>();
                 p.escribe(w->txtFecha, "08032026");
                 p.clic(w->cmdBuscar);
                 // The counterpart of the bank line, through its dialog.
                 int fila = -1;
                 // The loop does not stop at the first match, so the last such row is the one
                 // used.
                 for (int r = 0; r < w->Flex->rowCount(); ++r)
                     if (!p.celda(w->Flex, r, 0).isEmpty() && p.celda(w->Flex, r, 3).trimmed().isEmpty())
                         fila = r;
                 ASSERT_GE(fila, 0) << "no line waits for its counterpart";
                 // A double click on that cell opens frmTrPresEg. The account typed and accepted
                 // there must come back into the same cell before the failing transfer runs.
                 p.dobleClicEnCelda(w->Flex, fila, 3);
                 auto* d = WindowRegistry::instance().find<frmTrPresEg>(QStringLiteral("frmTrPresEg"));
                 ASSERT_TRUE(d);
                 p.escribe(d->txtCtaContable, "11100201");
                 p.clic(d->btn_Aceptar);
                 ASSERT_TRUE(p.celda(w->Flex, fila, 3).contains("11100201"));
             },
             [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<frmImpFromPres>()->cmdOk); },
             [](V& p) { EXPECT_GT(p.cuantas("select count(*) from Partida where TipoDocumento = 'C'"), 0); }},
        }},
        {"frmTrPresEg", nullptr, {
            {"leaving the account", [](V& p) { p.escribe(p.v<frmTrPresEg>()->txtCtaContable, "11100201"); },
             [](V& p) { p.deja(p.v<frmTrPresEg>()->txtCtaContable); }},
            {"Aceptar",
             [](V& p) {
                 // The account is left with Tab before Aceptar, so its lookup has already run with
                 // the database answering.
                 auto* w = p.v<frmTrPresEg>();
                 p.escribe(w->txtCtaContable, "11100201");
                 p.deja(w->txtCtaContable);
             },
             [](V& p) { p.clic(p.v<frmTrPresEg>()->btn_Aceptar); },
             [](V& p) { EXPECT_EQ(RetornoSeleccion.sCtaRetorno, "11100201"); }},
        }, AlAbrir::Lee, true, {},
         [](V&) {
             // For a cheque of the day, as the one-day budget transfer opens it.
             WindowRegistry& reg = WindowRegistry::instance();
             // The dialog is loaded first so that sDoc and dFecha are set on it before it shows. A
             // DbError is shown in a box, as abre() does.
             try {
                 if (QWidget* d = reg.load(QStringLiteral("frmTrPresEg"))) {
                     d->setProperty("sDoc", QStringLiteral("000125"));
                     d->setProperty("dFecha", QDate(2026, 3, 8));
                 }
                 reg.show(QStringLiteral("frmTrPresEg"));
             } catch (const DbError& e) {
                 MsgBox(e.description());
             }
         }},
        {"FrmCtaBanco", nullptr, {
            {"Guardar", [](V& p) { p.enCelda(p.v<FrmCtaBanco>()->GridBanco, 0, 4, "11100201"); },
             [](V& p) { p.clic(p.v<FrmCtaBanco>()->CmdGuardar); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from MovPresEgEnc where SeqMovPresEg = 701 and CtaBanco = '11100201'"), 1); }},
        }, AlAbrir::Lee, true,
         [](V& p) {
             // A cheque of the month without its bank account.
             p.con().ExecuteAction(QStringLiteral("update MovPresEgEnc set CtaBanco = NULL where SeqMovPresEg = 701"));
         }},
        // ---------------------------------------------------------------- petty cash
        {"FrmCajaChica", "CmdCH", {
            {"leaving the date", [](V& p) { p.escribe(p.v<FrmCajaChica>()->txtFecha, "10/03/2026"); },
             [](V& p) { p.deja(p.v<FrmCajaChica>()->txtFecha); }},
            {"searching by dates",
             [](V& p) {
                 // The range is left with Tab on its second date, which is what sets off the
                 // search.
                 auto* w = p.v<FrmCajaChica>();
                 p.escribe(w->TxtDe, "01/03/2026");
                 p.escribe(w->TxtHasta, "31/03/2026");
             },
             [](V& p) { p.deja(p.v<FrmCajaChica>()->TxtHasta); }},
            {"choosing a count in the list",
             [](V& p) {
                 // A new count is begun with a responsible person typed, and then a count from the
                 // list is chosen while the database fails.
                 auto* w = p.v<FrmCajaChica>();
                 p.clic(w->CmdNuevo);
                 p.escribe(w->TxtResponsable, "Maria Lopez");
             },
             [](V& p) { p.clicEnLista(p.v<FrmCajaChica>()->Listadescri, 0); },
             [](V& p) { EXPECT_FALSE(p.v<FrmCajaChica>()->LblId->text().isEmpty()); }},
            {"Guardar",
             [](V& p) {
                 // Every field of a new count is filled, and the date is left with Tab. hecho then
                 // finds the saved count by its hour, 10:00.
                 auto* w = p.v<FrmCajaChica>();
                 p.clic(w->CmdNuevo);
                 p.escribe(w->TxtHora, "10:00");
                 p.escribe(w->TxtResponsable, "Maria Lopez");
                 p.escribe(w->TxtIdResp, "0801198012345");
                 p.escribe(w->TxtEmpleado, "Juan Perez");
                 p.escribe(w->TxtIdEmp, "0801197512345");
                 p.escribe(w->SumDispo, "1000");
                 p.escribe(w->TxtCant[0], "2");
                 p.escribe(w->txtFecha, "10/03/2026");
                 p.deja(w->txtFecha);
             },
             [](V& p) { p.clic(p.v<FrmCajaChica>()->CmdGuardar); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from CCH_Generales where Hora = '10:00'"), 1); }},
            {"the count sheet", [](V& p) { p.clicEnLista(p.v<FrmCajaChica>()->Listadescri, 0); },
             [](V& p) { p.clic(p.v<FrmCajaChica>()->btnPrint); }, [](V& p) { EXPECT_EQ(p.libros(), 1); }},
        }},
        // ---------------------------------------------------------------- registers
        {"FrmCTrlDG", "CdF", {
            {"searching by number", {}, [](V& p) { p.escribe(p.v<FrmCTrlDG>()->TxtBPrestamo, "PR-"); }, {}, "TxtBPrestamo"},
            {"choosing a loan", {}, [](V& p) { p.clicEnLista(p.v<FrmCTrlDG>()->Listadescri, 0); },
             [](V& p) { EXPECT_EQ(p.v<FrmCTrlDG>()->TxtNoPrestamo->text(), "PR-001"); }},
            {"Guardar",
             [](V& p) {
                 // The first loan is chosen and its term changed to 61. hecho reads the stored
                 // term back through cuantas and expects that same 61.
                 auto* w = p.v<FrmCTrlDG>();
                 p.clicEnLista(w->Listadescri, 0);
                 p.escribe(w->TxtPlazo, "61");
             },
             [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<FrmCTrlDG>()->CmdGuardar); },
             [](V& p) { EXPECT_EQ(p.cuantas("select Plazo from CTrl_FinGenerales where NoPrestamo = 'PR-001'"), 61); }},
            {"Eliminar", [](V& p) { p.clicEnLista(p.v<FrmCTrlDG>()->Listadescri, 0); },
             [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<FrmCTrlDG>()->CmdEliminar); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from CTrl_FinGenerales where NoPrestamo = 'PR-001'"), 0); }},
        }},
        {"FrmInventario", "CmdInv", {
            // The assets of the year on screen, one of them typed over.
            {"choosing a year",
             [](V& p) {
                 // A year is chosen and cell 3 of the first asset is typed over. Choosing the year
                 // again then asks whether to drop the typing, which the step answers with Yes.
                 auto* w = p.v<FrmInventario>();
                 p.clicEnLista(w->Listadescri, 0);
                 p.enCelda(w->GridCatastro, 0, 3, "7");
             },
             // "Sí" to dropping the typing.
             [](V& p) { p.responde(MsgResult::Yes); p.clicEnLista(p.v<FrmInventario>()->Listadescri, 0); }},
            {"Buscar",
             [](V& p) {
                 // Same typing over as above, with a search text added, so Buscar meets both the
                 // question and the failure.
                 auto* w = p.v<FrmInventario>();
                 p.clicEnLista(w->Listadescri, 0);
                 p.enCelda(w->GridCatastro, 0, 3, "7");
                 p.escribe(w->TxtBuscar, "e");
             },
             [](V& p) { p.responde(MsgResult::Yes); p.clic(p.v<FrmInventario>()->CmdBuscar); }},
            {"Guardar",
             [](V& p) {
                 // The change typed over the first asset is what the failing Guardar tries to
                 // save.
                 auto* w = p.v<FrmInventario>();
                 p.clicEnLista(w->Listadescri, 0);
                 p.enCelda(w->GridCatastro, 0, 3, "7");
             },
             [](V& p) { p.clic(p.v<FrmInventario>()->CmdGuardar); }},
            {"deleting a saved line", [](V& p) { p.clicEnLista(p.v<FrmInventario>()->Listadescri, 0); },
             [](V& p) { p.responde(MsgResult::Yes); p.dobleClicEnCelda(p.v<FrmInventario>()->GridCatastro, 0, 1); }},
        }},
        {"FrmInteres", "MnuInt", {
            {"Guardar", [](V& p) { p.enCelda(p.v<FrmInteres>()->GridCuentas, 1, 1, "742"); },
             [](V& p) { p.clic(p.v<FrmInteres>()->CmdGuardar); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from CTrl_FinInt where CtaEgreso = '742'"), 1); }},
            {"deleting a saved line", {},
             [](V& p) { p.responde(MsgResult::Yes); p.dobleClicEnCelda(p.v<FrmInteres>()->GridCuentas, 0, 1); },
             [](V& p) { EXPECT_EQ(p.cuantas("select count(*) from CTrl_FinInt where CtaEgreso = '741'"), 0); }},
        }},
        // ---------------------------------------------------------------- report center
        {"frmReportes", "mnuRepPartidas", {
            {"the registered entries, printed",
             [](V& p) {
                 // ChkTodos is ticked, so the report covers every entry of the range.
                 reporteConFechas(p, "mnuRepPartidas");
                 p.v<frmReportes>()->ChkTodos->setChecked(true);
             },
             [](V& p) { p.clic(p.v<frmReportes>()->btnAceptar); }, [](V& p) { EXPECT_EQ(p.previews(), 1); }},
            {"the registered entries, in a workbook",
             [](V& p) {
                 // The workbook item re-targets the same report window, so the same Aceptar
                 // produces a workbook rather than a preview.
                 reporteConFechas(p, "mnuRepPartidasEX");
                 p.v<frmReportes>()->ChkTodos->setChecked(true);
             },
             [](V& p) { p.clic(p.v<frmReportes>()->btnAceptar); }, [](V& p) { EXPECT_EQ(p.libros(), 1); }},
            {"the ledger of an account, in a workbook",
             [](V& p) {
                 // The ledger needs an account on top of the range of dates.
                 reporteConFechas(p, "CmdMayorEx");
                 p.escribe(p.v<frmReportes>()->txtCuenta, "11100201");
             },
             [](V& p) { p.clic(p.v<frmReportes>()->btnAceptar); }, [](V& p) { EXPECT_EQ(p.libros(), 1); }},
            {"the journal book", [](V& p) { reporteConFechas(p, "CmdDiario"); },
             [](V& p) { p.clic(p.v<frmReportes>()->btnAceptar); }, [](V& p) { EXPECT_EQ(p.previews(), 1); }},
            {"the trial balance",
             [](V& p) {
                 // The trial balance takes a month and a year instead of a range of dates.
                 p.menu("mnuRepBalaceComp");
                 auto* w = p.v<frmReportes>();
                 p.escribe(w->txtMes, "3");
                 p.escribe(w->txtAno, "2026");
             },
             [](V& p) { p.clic(p.v<frmReportes>()->btnAceptar); }, [](V& p) { EXPECT_EQ(p.previews(), 1); }},
        }},
    };
    // Returned by reference to the static, so callers never copy the table.
    return lista;
}

// The opening is tried first, then each action in the table's order. The test stops at the first
// fatal failure, since later actions depend on the state earlier ones leave.
TEST_P(VentanasSinBaseDb, EveryDatabaseActionShowsTheFailureKeepsTheWindowAsItWasAndWorksOnceTheDatabaseAnswers)
{
    // The main window is opened by SetUp and has no opening of its own to try.
    if (!esPrincipal())
        pruebaApertura();
    if (HasFatalFailure())
        return;
    for (const Accion& a : ventana_->acciones) {
        prueba(a);
        if (HasFatalFailure())
            return;
    }
}

// Every index of the table is combined with both kinds of failure. The names read like
// "frmPartida_TablasBloqueadas".
INSTANTIATE_TEST_SUITE_P(
    Ventanas, VentanasSinBaseDb,
    ::testing::Combine(::testing::Range(0, int(VentanasSinBaseDb::ventanas().size())),
                       ::testing::Values(Falla::ServidorDetenido, Falla::TablasBloqueadas)),
    [](const ::testing::TestParamInfo<std::tuple<int, Falla>>& info) {
        return std::string(VentanasSinBaseDb::ventanas().at(size_t(std::get<0>(info.param))).nombre) +
               (std::get<1>(info.param) == Falla::ServidorDetenido ? "_ServidorDetenido" : "_TablasBloqueadas");
    });

// Every window the program can open is in the table above, so that a window
// added later is driven too.
TEST(VentanasSinBase, TheTableHoldsEveryWindowOfTheProgram)
{
    // Fills the registry the same way SetUp does, so that names() lists every window the program
    // registers.
    registerWindows();
    QStringList enLaTabla;
    for (const Ventana& v : VentanasSinBaseDb::ventanas())
        enLaTabla << QString::fromLatin1(v.nombre);
    // The check runs one way only: a registered window missing from the table fails, while a table
    // row with no registered window is not reported here.
    for (const QString& nombre : WindowRegistry::instance().names())
        EXPECT_TRUE(enLaTabla.contains(nombre)) << nombre.toStdString() << " is not driven";
}
