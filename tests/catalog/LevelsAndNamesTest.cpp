/*
 * Tests two catalogue tools against a real database: the recalculation of account depths, and the
 * window that lists, edits, searches and deletes prior-year account names kept in Proyectos with
 * TpoMod 2. The helpers at the top insert rows, read the tables back as ordered snapshots, read
 * grid cells, and simulate typing into a cell or double-clicking it. FrmIngDb seeds demo data and
 * then adds one TpoMod 1 project, which the window must never touch. Each test drives a window
 * through its buttons and checks what the fixture's boxes recorder saw and what the tables hold
 * afterwards.
 */
#include "DbFixture.h"
#include "platform/forms/Tecleo.h"

#include "catalog/FrmIng.h"
#include "catalog/NombreCuentaAnterior.h"
#include "catalog/frmCalculeNivelCta.h"
#include "platform/forms/Forms.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <functional>

namespace {

// Inserts a non-operable account named "Cuenta <code>". The parent arrives as a QVariant so a test
// can store SQL NULL (an empty QVariant) as well as an empty string. The level passed is only a
// starting value, so the test can see whether the run overwrites it or keeps it.
void cuenta(Connection& c, const char* codigo, const QVariant& mayor, int nivel)
{
    c.ExecuteAction(QStringLiteral("INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, Operable, NivelCuenta) "
                                   "VALUES (?, ?, ?, 0, ?)"),
                    {QString::fromLatin1(codigo), mayor, QStringLiteral("Cuenta ") + codigo, nivel});
}

// Takes a code-to-level snapshot. QMap sorts by code, so two snapshots compare equal whatever
// order the query returns its rows in.
QMap<QString, int> niveles(Connection& c)
{
    QMap<QString, int> out;
    for (Recordset rs = c.Execute(QStringLiteral("SELECT CtaContable, NivelCuenta FROM Catalogo")); !rs.isEOF();
         rs.MoveNext())
        out.insert(rs.text("CtaContable"), int(rs.integer("NivelCuenta")));
    return out;
}

// Inserts one project row and returns its id as max(IdProy), which is the new row only while ids
// grow. The year defaults to 2012.
qint64 proyecto(Connection& c, const char* cta, const char* nombre, int tpoMod, int anio = 2012)
{
    c.ExecuteAction(QStringLiteral("INSERT INTO Proyectos (CtaEgreso, Proyecto, Anio, TpoMod) VALUES (?, ?, ?, ?)"),
                    {QString::fromUtf8(cta), QString::fromUtf8(nombre), anio, tpoMod});
    return c.scalar(QStringLiteral("SELECT max(IdProy) FROM Proyectos")).toLongLong();
}

// Every Proyectos row as "id|code|name|year|kind", by id.
QStringList proyectos(Connection& c)
{
    QStringList out;
    // Ordering by id lets before-and-after snapshots be compared as plain lists. The two-string
    // arg() call fills %2 and %3 in one step.
    for (Recordset rs = c.Execute(QStringLiteral("SELECT * FROM Proyectos ORDER BY IdProy")); !rs.isEOF(); rs.MoveNext())
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(rs.integer("IdProy"))
                   .arg(rs.text("CtaEgreso"), rs.text("Proyecto"))
                   .arg(rs.integer("Anio"))
                   .arg(rs.integer("TpoMod"));
    return out;
}

// A cell that has no item reads as an empty string, so a never-filled row looks the same as a
// blanked one.
QString celda(const FrmIng& w, int row, int col)
{
    const QTableWidgetItem* it = w.GridCatastro->item(row, col);
    return it ? it->text() : QString();
}

// The listed lines as "code=name", in grid order.
QStringList lineas(const FrmIng& w)
{
    QStringList out;
    // Stops at the first row whose code cell is empty. The window keeps blank rows after the
    // loaded lines; for example, 2 lines plus 199 blanks give rowCount 201, but only 2 entries
    // here.
    for (int r = 0; r < w.GridCatastro->rowCount() && !celda(w, r, 1).isEmpty(); ++r)
        out << celda(w, r, 1) + '=' + celda(w, r, 2);
    return out;
}

// Returns -1 when no row has the code, so callers can use it both to locate a line and to prove
// the line is gone.
int filaDe(const FrmIng& w, const QString& codigo)
{
    for (int r = 0; r < w.GridCatastro->rowCount(); ++r)
        if (celda(w, r, 1) == codigo)
            return r;
    return -1;
}

// What typing into a cell leaves in the grid.
void escribe(FrmIng& w, int row, int col, const QString& texto)
{
    // Replaces the cell's item directly, without opening an editor. Only the resulting text is
    // reproduced, not the key strokes.
    w.GridCatastro->setItem(row, col, new QTableWidgetItem(texto));
}

void dobleClic(QTableWidget* grid, int row, int col)
{
    // Scrolls first so that visualRect gives a point inside the viewport. Item views take mouse
    // events on their viewport, in viewport coordinates.
    grid->scrollTo(grid->model()->index(row, col));
    QWidget* vp = grid->viewport();
    const QPointF p = grid->visualRect(grid->model()->index(row, col)).center();
    const QPointF g = vp->mapToGlobal(p);
    // Press and double-click report the left button as held; the releases report no button held.
    auto send = [&](QEvent::Type t, Qt::MouseButtons held) {
        QMouseEvent e(t, p, g, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    // Press, release, double-click, release is the order in which a real double click reaches the
    // widget.
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

} // namespace

// ------------------------------------------------------------ account levels

class LevelsDb : public DbTest {};

// The chart mixes parents that sort before and after their children, a parent missing from the
// chart, and a two-account cycle. The Cancel path is checked first against an untouched snapshot.
TEST_F(LevelsDb, OneRunGivesEveryDepthWhateverTheCodeOrder)
{
    // The root has a NULL parent. The run gives it 1, its child 2, and its grandchild 3; the
    // grandchild's stored 7 is overwritten.
    cuenta(con(), "1", QVariant(), 0);
    cuenta(con(), "11", QStringLiteral("1"), 0);
    cuenta(con(), "1101", QStringLiteral("11"), 7);
    // A parent whose code sorts after its children's.
    cuenta(con(), "A", QStringLiteral(""), 0);
    cuenta(con(), "0A", QStringLiteral("A"), 0);
    cuenta(con(), "00A", QStringLiteral("0A"), 0);
    // A parent that is not in the chart: the account keeps its level and its
    // children count from it.
    cuenta(con(), "77", QStringLiteral("7"), 5);
    cuenta(con(), "7701", QStringLiteral("77"), 0);
    // Two accounts whose parents lead round: they keep their levels, and
    // the account under them counts from the one it hangs from.
    cuenta(con(), "81", QStringLiteral("82"), 4);
    cuenta(con(), "82", QStringLiteral("81"), 0);
    cuenta(con(), "8101", QStringLiteral("81"), 0);
    // Taken before the Cancel run so that run can be shown to change no level.
    const QMap<QString, int> antes = niveles(con());

    {
        frmCalculeNivelCta w;
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Ordenamiento de Niveles de Cuenta"));
        // The expected size is given in twips and converted to pixels.
        EXPECT_EQ(w.size(), QSize(twipsToPixels(6405), twipsToPixels(2250)));
        EXPECT_EQ(w.Label1->text(), QStringLiteral("Recalcula el nivel de cada cuenta en el catalogo de cuentas."));
        EXPECT_EQ(w.btnSalir->text(), QStringLiteral("Cancelar"));
        w.btnSalir->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(niveles(con()), antes);
        EXPECT_TRUE(boxes.shown().isEmpty());
    }

    // "77" keeps its 5 because its parent "7" is missing, so "7701" gets 5+1=6. "81" keeps 4 and
    // "82" keeps 0, and "8101", hanging from "81", gets 4+1=5.
    const QMap<QString, int> esperado = {{"1", 1},  {"11", 2},   {"1101", 3}, {"A", 1},  {"0A", 2},   {"00A", 3},
                                         {"77", 5}, {"7701", 6}, {"81", 4},   {"82", 0}, {"8101", 5}};
    const QStringList mensajes = {
        QStringLiteral("Error 202: Cuenta de mayor 7 no encontrada..!"),
        QStringLiteral("Error: Las cuentas de mayor forman un ciclo: 81 -> 82 -> 81. Estas cuentas conservan su nivel..!")};
    // A second run on the corrected chart writes the same depths.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        boxes.clear();
        frmCalculeNivelCta w;
        w.show();
        EXPECT_EQ(w.btnRecalcular->text(), QStringLiteral("Recalcule Nivel"));
        w.btnRecalcular->click();
        EXPECT_FALSE(w.isVisible());
        // The busy cursor must be restored once the run ends.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(niveles(con()), esperado);
        EXPECT_EQ(boxes.texts(), mensajes);
        for (const ShownMessage& m : boxes.shown())
            EXPECT_EQ(m.buttons, MsgButtons::OK);
    }
}

// ----------------------------------------------------- prior-year names window

class FrmIngDb : public DbTest {
protected:
    // Seeds the demo data at a fixed date so the listed lines and years do not depend on today.
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 3, 15));
        // A budget project of the budget module: never listed, written or
        // deleted by the window.
        ajeno = proyecto(con(), "5999", "Proyecto vial", 1);
    }
    // Id of the TpoMod 1 project. One test copies it into a grid key to point a stale line at a
    // foreign row.
    qint64 ajeno = 0;
};

TEST_F(FrmIngDb, SaveWritesOnlyPriorYearRows)
{
    FrmIng w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral(".:::  Cuentas Contables Años anteriores   :::."));
    EXPECT_EQ(w.size(), QSize(twipsToPixels(8175), twipsToPixels(8535)));
    EXPECT_EQ(w.Label2->text(), QStringLiteral(".:::::  Cuentas Contables años anteriores ::::."));
    EXPECT_TRUE(w.OptNombre->isChecked());
    EXPECT_FALSE(w.CmdNuevo->isVisible());
    EXPECT_EQ(w.GridCatastro->horizontalHeaderItem(2)->text(), QStringLiteral("Nombre Cuenta"));
    EXPECT_EQ(lineas(w), QStringList({"1105=Caja chica (catalogo anterior)", "4101=Impuestos (catalogo anterior)"}));
    // Beyond the listed lines the grid always holds 199 blank rows for new entries.
    EXPECT_EQ(w.GridCatastro->rowCount(), 199 + 2);
    // Column 0 holds the row's IdProy and cannot be edited.
    EXPECT_FALSE(w.GridCatastro->item(0, 0)->flags() & Qt::ItemIsEditable);

    const qint64 id4101 = celda(w, 1, 0).toLongLong();
    // The budget module takes row 4101 back while the window is open: the
    // save, which leaves a line shown as loaded alone, neither overwrites
    // that row nor stores the line again as a new one.
    con().ExecuteAction(QStringLiteral("UPDATE Proyectos SET TpoMod = 1 WHERE IdProy = ?"), {id4101});

    // The quotes in the new name check that it is stored exactly as typed, even with quotes in it.
    escribe(w, 0, 2, QStringLiteral("Caja chica 'antigua'"));
    // The code is typed with surrounding spaces; the stored row below shows "2101" without them.
    escribe(w, 2, 1, QStringLiteral(" 2101 "));
    escribe(w, 2, 2, QStringLiteral("Proveedores (catalogo anterior)"));
    // A name with no code is not stored: only 1105 and 2101 end up as TpoMod 2 rows.
    escribe(w, 3, 2, QStringLiteral("Un nombre sin cuenta"));
    const QStringList antes = proyectos(con());
    w.CmdGuardar->click();

    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join('|').toStdString();
    const QStringList despues = proyectos(con());
    // The foreign rows as they were.
    EXPECT_TRUE(despues.contains(antes.filter(QStringLiteral("Proyecto vial")).value(0)));
    // The row taken back keeps TpoMod 1 and its old name, so the save did not overwrite it.
    EXPECT_TRUE(despues.contains(QStringLiteral("%1|4101|Impuestos (catalogo anterior)|2013|1").arg(id4101)));
    Recordset rs = con().Execute(
        QStringLiteral("SELECT IdProy, CtaEgreso, Proyecto, Anio FROM Proyectos WHERE TpoMod = 2 ORDER BY CtaEgreso"));
    QStringList propias;
    for (; !rs.isEOF(); rs.MoveNext())
        propias << rs.text("CtaEgreso") + '=' + rs.text("Proyecto") + '/' + QString::number(rs.integer("Anio"));
    EXPECT_EQ(propias, QStringList({"1105=Caja chica 'antigua'/2013", "2101=Proveedores (catalogo anterior)/2013"}));
    // Only the 2101 line adds a row.
    EXPECT_EQ(despues.size(), antes.size() + 1);

    // Refilled: the new rows show their keys.
    EXPECT_EQ(lineas(w), QStringList({"1105=Caja chica 'antigua'", "2101=Proveedores (catalogo anterior)"}));
    // After the refill the grid is sorted by code, so row 1 is 2101, and its key column holds the
    // id it was just given.
    EXPECT_EQ(celda(w, 1, 0).toLongLong(),
              con().scalar(QStringLiteral("SELECT IdProy FROM Proyectos WHERE CtaEgreso = '2101'")).toLongLong());
}

TEST_F(FrmIngDb, DoubleClickDeletesOnlyASavedPriorYearRowAfterAsking)
{
    FrmIng w;
    w.show();
    // The key is read while the line is still saved, so the check after deleting can look for this
    // exact id.
    const qint64 id1105 = celda(w, filaDe(w, "1105"), 0).toLongLong();
    // A stale line whose key now names a budget project.
    const int filaAjena = filaDe(w, "4101");
    // The line still shows 4101, but its key now names the budget project.
    w.GridCatastro->item(filaAjena, 0)->setText(QString::number(ajeno));
    escribe(w, 2, 1, QStringLiteral("2101"));
    const QStringList antes = proyectos(con());

    struct Caso {
        const char* linea;
        bool pregunta;
        MsgResult respuesta;
        bool borraFila;
    };
    // The cases run in order on one window: "No" keeps 1105, then "Yes" removes it, then the
    // unsaved line and the stale line go without a question.
    const Caso casos[] = {
        {"1105", true, MsgResult::No, false},
        {"1105", true, MsgResult::Yes, true},
        {"2101", false, MsgResult::OK, false},   // never saved
        {"4101", false, MsgResult::OK, false},   // names a budget project: gone, said so
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.linea);
        boxes.clear();
        const int fila = filaDe(w, k.linea);
        ASSERT_GE(fila, 0);
        const int filas = w.GridCatastro->rowCount();
        // The answer is queued before the double click because the question is modal.
        if (k.pregunta)
            boxes.answer(k.respuesta);
        dobleClic(w.GridCatastro, fila, 1);
        if (k.pregunta) {
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Desea Eliminar Cuenta?"));
            EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Atencion"));
            EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::None);
        } else if (QByteArray(k.linea) == "4101") {
            // The prior-year name it was saved as no longer exists.
            EXPECT_EQ(boxes.texts(), QStringList{kRegistroYaNoExiste});
        } else {
            EXPECT_TRUE(boxes.shown().isEmpty());
        }
        // A line leaves the grid when no question is asked, or when the answer is "Yes".
        const bool quitaLinea = !k.pregunta || k.respuesta == MsgResult::Yes;
        EXPECT_EQ(w.GridCatastro->rowCount(), quitaLinea ? filas - 1 : filas);
        EXPECT_EQ(filaDe(w, k.linea) < 0, quitaLinea);
        if (QByteArray(k.linea) == "1105") {
            EXPECT_EQ(con().scalar(QStringLiteral("SELECT count(*) FROM Proyectos WHERE IdProy = ?"), {id1105}).toInt(),
                      k.borraFila ? 0 : 1);
        }
    }
    QStringList esperado = antes;
    // Only 1105's row leaves the table; the budget project the stale line pointed at stays.
    esperado.removeIf([&](const QString& s) { return s.startsWith(QString::number(id1105) + '|'); });
    EXPECT_EQ(proyectos(con()), esperado);
}

TEST_F(FrmIngDb, SearchByCodeKeepsWildcardsByNameTakesTextLiterally)
{
    // The % and _ in these names test literal matching. 1199 has TpoMod 1, so it never lists even
    // though its name contains "50%".
    proyecto(con(), "1101", "Bancos 50% anterior", 2, 2013);
    proyecto(con(), "11015", "Bancos_anterior", 2, 2013);
    proyecto(con(), "1199", "Obra 50% avance", 1);
    FrmIng w;
    w.show();
    struct Caso {
        bool porCuenta;
        const char* texto;
        QStringList codigos;
    };
    // By code, % and _ act as wildcards: "110_" matches the four-character 1101 and 1105 but not
    // 11015. By name, the text is literal and case-insensitive, and empty lists every TpoMod 2
    // line.
    const Caso casos[] = {
        {true, "1101", {"1101"}},
        {true, "11%", {"1101", "11015", "1105"}},
        {true, "110_", {"1101", "1105"}},
        {false, "50%", {"1101"}},
        {false, "_", {"11015"}},
        {false, "BANCOS", {"1101", "11015"}},
        {false, "", {"1101", "11015", "1105", "4101"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.porCuenta ? "cuenta " : "nombre ") + k.texto);
        (k.porCuenta ? w.OptCuenta : w.OptNombre)->setChecked(true);
        w.TxtBuscar->setText(QString::fromUtf8(k.texto));
        w.CmdBuscar->click();
        QStringList codigos;
        for (const QString& l : lineas(w))
            codigos << l.section('=', 0, 0);
        EXPECT_EQ(codigos, k.codigos);
        // The blank rows stay at 199 whatever the search returns.
        EXPECT_EQ(w.GridCatastro->rowCount(), 199 + k.codigos.size());
    }
    EXPECT_TRUE(boxes.shown().isEmpty());

    // A name too long for its column is refused before anything is written.
    const QStringList antes = proyectos(con());
    // One character over the limit must stop the whole save before any row is written.
    escribe(w, 5, 1, QStringLiteral("9999"));
    escribe(w, 5, 2, QString(FrmIng::kLargoNombre + 1, QLatin1Char('x')));
    w.CmdGuardar->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("El nombre de la cuenta 9999 tiene más de 200")));
    EXPECT_EQ(proyectos(con()), antes);
}

// A name typed key by key and not saved, then "Salir" or "Buscar", which
// would drop it: the window asks first, as the main window does when the
// module closes, opening on "No". A stray Enter keeps the typing and the
// window; "Sí" goes on.
TEST_F(FrmIngDb, SalirOrASearchOverTypedNamesAsksFirstAndNoKeepsThem)
{
    const QString kNombre = QStringLiteral("Caja general");
    struct Caso {
        const char* nombre;
        const char* siHace;
        const char* deseaHacer;
        // accion triggers the unsaved-work question; hecho checks what "Sí" leads to.
        std::function<void(FrmIng&)> accion;
        std::function<void(FrmIng&)> hecho;   // after "Sí"
    };
    const Caso casos[] = {
        {"Salir", "cierra la ventana", "cerrarla", [](FrmIng& w) { w.CmdSalir->click(); },
         [](FrmIng& w) {
             // Lets queued events run before visibility is checked.
             QCoreApplication::processEvents();
             EXPECT_FALSE(w.isVisible());
         }},
        {"Buscar", "hace la búsqueda", "buscar",
         [](FrmIng& w) {
             w.OptCuenta->setChecked(true);
             w.TxtBuscar->setText(QStringLiteral("4101"));
             w.CmdBuscar->click();
         },
         [](FrmIng& w) { EXPECT_EQ(lineas(w), QStringList({"4101=Impuestos (catalogo anterior)"})); }},
    };
    for (const Caso& k : casos) {
        // The false case answers with Enter, which takes the default "No"; the true case answers
        // "Sí".
        for (const bool si : {false, true}) {
            SCOPED_TRACE(std::string(k.nombre) + (si ? ", Sí" : ", Enter"));
            FrmIng w;
            // Active, as the user's typing finds it.
            w.show();
            // The window must be active so the simulated key strokes reach it.
            QApplication::setActiveWindow(&w);
            w.activateWindow();
            const int fila = filaDe(w, "1105");
            ASSERT_GE(fila, 0);
            clicYTeclea(w.GridCatastro, fila, 2, kNombre, 0);
            enter();
            boxes.clear();
            if (si)
                boxes.answer(MsgResult::Yes);
            else
                boxes.answerWithEnter();
            k.accion(w);
            ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join(" | ").toStdString();
            EXPECT_EQ(boxes.shown()[0].text,
                      QStringLiteral("Hay datos sin guardar en: Cuentas Contables Años anteriores.\n\nSi %1 se "
                                     "perderán. ¿Desea %2 de todos modos?")
                          .arg(QString::fromUtf8(k.siHace), QString::fromUtf8(k.deseaHacer)));
            EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(boxes.shown()[0].defaultAnswer, MsgResult::No);
            if (si) {
                k.hecho(w);
            } else {
                EXPECT_TRUE(w.isVisible());
                EXPECT_EQ(celda(w, fila, 2), kNombre);
                // Still two lines, so the search did not run over the typed name.
                EXPECT_EQ(lineas(w).size(), 2);
            }
        }
    }
    // Nothing typed: nothing asked.
    FrmIng w;
    w.show();
    boxes.clear();
    w.CmdBuscar->click();
    w.CmdSalir->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

// The prior-year name is used only for dates before 2013-01-01. A null date, or a code with no row
// such as 1101, falls back to the given name.
TEST_F(FrmIngDb, PriorYearNameRuleBefore2013Only)
{
    // A second row for the same code comes later and does not win.
    proyecto(con(), "1105", "Nombre posterior", 2, 2013);
    struct Caso {
        QDate fecha;
        const char* cuenta;
        const char* nombre;
    };
    const Caso casos[] = {
        {QDate(2012, 12, 31), "1105", "Caja chica (catalogo anterior)"},
        {QDate(2013, 1, 1), "1105", "Nombre del catalogo"},
        {QDate(2012, 12, 31), "5999", "Proyecto vial"},   // any TpoMod serves
        {QDate(2012, 6, 1), "1101", "Nombre del catalogo"},
        {QDate(), "1105", "Nombre del catalogo"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.fecha.toString(Qt::ISODate).toStdString() + " " + k.cuenta);
        EXPECT_EQ(NombreCuentaAnterior(k.fecha, QString::fromLatin1(k.cuenta), QStringLiteral("Nombre del catalogo")),
                  QString::fromUtf8(k.nombre));
    }
}

// A prior-year name begun with a dead accent and a capital ("´", Shift+U)
// keeps its first letter, in the cell and in the stored row, however the
// composed letter arrives.
TEST_F(FrmIngDb, ANameBegunWithADeadAccentKeepsItsFirstLetter)
{
    FrmIng w;
    w.show();
    QApplication::setActiveWindow(&w);
    // Finds the first blank row; each way of composing gets a row of its own below it.
    int r = 0;
    while (!celda(w, r, 1).isEmpty())
        ++r;
    QStringList esperadas = lineas(w);
    for (const ManeraDeComponer& manera : kManerasDeComponer) {
        SCOPED_TRACE(manera.nombre);
        tecleaUtiles(w.GridCatastro, r, 2, manera);
        EXPECT_EQ(celda(w, r, 2), kUtiles);
        // The code is built from the row number, for example "7102" for row 2, so each line is
        // unique.
        const QString codigo = QStringLiteral("710%1").arg(r);
        escribe(w, r, 1, codigo);
        esperadas << codigo + '=' + kUtiles;
        ++r;
    }
    boxes.clear();
    w.CmdGuardar->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(lineas(w), esperadas);
    // Four rows with the composed name must be stored, one per line entered.
    EXPECT_EQ(con().scalar(QStringLiteral("SELECT count(*) FROM Proyectos WHERE TpoMod = 2 AND Proyecto = ?"), {kUtiles})
                  .toInt(),
              4);
}
