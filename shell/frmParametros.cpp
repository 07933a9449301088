#include "frmParametros.h"

#include "DeConta.h"
#include "ModConta.h"
#include "platform/db/Transaction.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <limits>

namespace {

// Dates are shown and typed day first.
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");

QString fechaTexto(const Recordset& rs, const QString& campo)
{
    const QDate d = rs.date(campo);
    return d.isValid() ? d.toString(kFormatoFecha) : QString();
}

QString enteroTexto(const Recordset& rs, const QString& campo)
{
    return rs.isNull(campo) ? QString() : QString::number(rs.integer(campo));
}

// A whole number of digits only (no sign: the counters never go below 0)
// that fits the column.
bool leeEntero(const QString& texto, qint64 maximo, qint64* valor)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const qint64 v = t.toLongLong();
    if (v > maximo)
        return false;
    *valor = v;
    return true;
}

bool leeFecha(const QString& texto, QDate* fecha)
{
    const QString t = texto.trimmed();
    QDate d = QDate::fromString(t, kFormatoFecha);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        return false;
    *fecha = d;
    return true;
}

// The caption without its colon, as the messages name the box.
QString nombreCampo(const char* caption)
{
    QString s = QString::fromUtf8(caption);
    if (s.endsWith(QLatin1Char(':')))
        s.chop(1);
    return s;
}

// Captions of the boxes, as on screen.
constexpr const char* kNumPartida = "Num. Partida Actual:";
constexpr const char* kSeqPartida = "Seq. Partida Actual:";
constexpr const char* kTipoNum = "Tipo Num. Partidas:";
constexpr const char* kCierreAnual = "Fecha Cierre Anual:";
constexpr const char* kInicioMes = "Inicio Mes Activo:";
constexpr const char* kFinMes = "Fin Mes Activo:";
constexpr const char* kNombre = "Nombre Municipalidad:";
constexpr const char* kRtn = "R.T.N:";
constexpr const char* kCtaPeriodo = "Cuenta Utilidad del Periodo:";
constexpr const char* kCtaNeto = "Cuenta Utilidad Años Anteriores:";
constexpr const char* kInicioSistema = "Fecha Inicio Sistema:";

constexpr qint64 kMaxNumPartida = 99999;
constexpr qint64 kMaxSeqPartida = 999999999999999999LL;   // keys are 64-bit

// The columns written as typed, without a guard of their own.
const QStringList kColumnasEscritas = {
    QStringLiteral("TipoNumPartidas"), QStringLiteral("FechaCierreAnual"), QStringLiteral("MesActivoInicio"),
    QStringLiteral("MesActivoFin"),    QStringLiteral("NombreEmpresa"),    QStringLiteral("RtnEmpresa"),
    QStringLiteral("CtaResultadoPeriodo"), QStringLiteral("CtaResultadoNeto"), QStringLiteral("InicioSistema")};

// Thrown inside the save to refuse it, with what the user reads: a counter
// guard found the stored value moved, or an account named is not in the
// chart.
struct Rechazo {
    QString mensaje;
};

} // namespace

frmParametros::frmParametros(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmParametros"), QStringLiteral("Parametros"), 9990, 3510);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(120, 60, 9735, 2535));

    // Two columns of captioned boxes; rows are 390 twips apart.
    auto caja = [this](const char* caption, const char* name, int col, int row, int maxLength) {
        const int y = 240 + row * 390;
        const int labelX = col == 0 ? 60 : 3780;
        const int labelW = col == 0 ? 1935 : 2655;
        const int boxX = col == 0 ? 2055 : 6495;
        const int boxW = col == 0 ? 1575 : 3105;
        auto* label = new QLabel(QString::fromUtf8(caption), Frame1);
        QRect rotulo = twipsRect(labelX, y, labelW, 285);
        QRect caja = twipsRect(boxX, y, boxW, 315);
        // The longest caption of its column ("Cuenta Utilidad Años
        // Anteriores:") is read whole in the window's font: the captions
        // reach left as far as the left column allows and the boxes of the
        // column move right by what is still missing, all alike.
        label->ensurePolished();
        const char* masLargo = col == 0 ? kSeqPartida : kCtaNeto;
        const int falta =
            label->fontMetrics().horizontalAdvance(QString::fromUtf8(masLargo)) + 8 - rotulo.width();
        if (falta > 0) {
            const int haciaIzquierda = std::min(falta, std::max(0, rotulo.left() - twipsToPixels(3690)));
            const int haciaDerecha = falta - haciaIzquierda;
            rotulo.setLeft(rotulo.left() - haciaIzquierda);
            rotulo.setRight(rotulo.right() + haciaDerecha);
            caja.setLeft(caja.left() + haciaDerecha);
        }
        label->setGeometry(rotulo);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* box = new QLineEdit(Frame1);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(caja);
        if (maxLength > 0)
            box->setMaxLength(maxLength);
        label->setBuddy(box);
        setTag(box, QStringLiteral("AE"));
        return box;
    };
    txtNumPartidaActual = caja(kNumPartida, "txtNumPartidaActual", 0, 0, 5);
    txtSeqPartidaActual = caja(kSeqPartida, "txtSeqPartidaActual", 0, 1, 0);
    txtTipoNumPartidas = caja(kTipoNum, "txtTipoNumPartidas", 0, 2, 1);
    txtFechaCierreAnuak = caja(kCierreAnual, "txtFechaCierreAnuak", 0, 3, 0);
    txtMesActivoInicio = caja(kInicioMes, "txtMesActivoInicio", 0, 4, 0);
    txtMesActivoFin = caja(kFinMes, "txtMesActivoFin", 0, 5, 0);
    txtNombreEmpresa = caja(kNombre, "txtNombreEmpresa", 1, 0, 60);
    txtRtnEmpresa = caja(kRtn, "txtRtnEmpresa", 1, 1, 15);
    txtCtaResultadoPeriodo = caja(kCtaPeriodo, "txtCtaResultadoPeriodo", 1, 2, 20);
    txtCtaResultadoNeto = caja(kCtaNeto, "txtCtaResultadoNeto", 1, 3, 20);
    txtInicioSistema = caja(kInicioSistema, "txtInicioSistema", 1, 4, 0);

    cmdOk = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setToolTip(QStringLiteral("Ejecuta o graba los datos en pantalla"));
    cmdOk->setGeometry(twipsRect(7140, 2760, 1275, 420));
    cmdSalir = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    cmdSalir->setToolTip(QStringLiteral("Cierra esta ventana"));
    cmdSalir->setGeometry(twipsRect(8520, 2760, 1275, 420));
    connect(cmdOk, &QPushButton::clicked, this, &frmParametros::cmdOk_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmParametros::cmdSalir_Click);

    const QList<QWidget*> orden = {txtNumPartidaActual, txtSeqPartidaActual, txtTipoNumPartidas, txtFechaCierreAnuak,
                                   txtMesActivoInicio, txtMesActivoFin, txtNombreEmpresa, txtRtnEmpresa,
                                   txtCtaResultadoPeriodo, txtCtaResultadoNeto, txtInicioSistema, cmdOk, cmdSalir};
    for (int i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    Form_Load();
    leidos_.take({txtNumPartidaActual, txtSeqPartidaActual, txtTipoNumPartidas, txtFechaCierreAnuak, txtMesActivoInicio,
                  txtMesActivoFin, txtNombreEmpresa, txtRtnEmpresa, txtCtaResultadoPeriodo, txtCtaResultadoNeto,
                  txtInicioSistema});
}

void frmParametros::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Placed once it is inside its frame, so that the main window's client
    // area is what it is centred in.
    if (!placed_) {
        placed_ = true;
        placeWindow(this);
    }
}

void frmParametros::keyPressEvent(QKeyEvent* e)
{
    // "Cancelar" is the window's cancel button.
    if (e->key() == Qt::Key_Escape) {
        cmdSalir->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmParametros::Form_Load()
{
    // The window opens in edit mode: every box can be changed at once.
    setEditMode(this, true);
    try {
        Recordset& rs = deConta().rsTablaParametroCont();
        if (rs.State())
            rs.Close();
        rs.Open(QStringLiteral(
            "SELECT FechaCierreAnual, MesActivoInicio, MesActivoFin, TipoNumPartidas, SeqPartidaActual, "
            "NombreEmpresa, RtnEmpresa, CtaResultadoPeriodo, CtaResultadoNeto, InicioSistema, NumPartidaActual, "
            "MesActivoInicioPres, MesActivoFinPres, CtaContableCaja, DiaProcesoTes, AfectaPresIng, AfectaPresEg, "
            "ReciboTes, UltNumCheque, UltNumOC, UltNumOP, MonedaNominal, NombreDepartamento, ModeloBalance, "
            "YearPresup, ModuloEnUso, ContaUpdateFromPresu , UltNumFact, UltNumRec, UltNumAbonado From ParametroCont "));
        if (rs.isEOF())
            return;
        txtFechaCierreAnuak->setText(fechaTexto(rs, QStringLiteral("FechaCierreAnual")));
        txtMesActivoInicio->setText(fechaTexto(rs, QStringLiteral("MesActivoInicio")));
        txtMesActivoFin->setText(fechaTexto(rs, QStringLiteral("MesActivoFin")));
        txtTipoNumPartidas->setText(rs.text(QStringLiteral("TipoNumPartidas")));
        txtSeqPartidaActual->setText(enteroTexto(rs, QStringLiteral("SeqPartidaActual")));
        txtNombreEmpresa->setText(rs.text(QStringLiteral("NombreEmpresa")));
        txtRtnEmpresa->setText(rs.text(QStringLiteral("RtnEmpresa")));
        txtCtaResultadoPeriodo->setText(rs.text(QStringLiteral("CtaResultadoPeriodo")));
        txtCtaResultadoNeto->setText(rs.text(QStringLiteral("CtaResultadoNeto")));
        txtInicioSistema->setText(fechaTexto(rs, QStringLiteral("InicioSistema")));
        txtNumPartidaActual->setText(enteroTexto(rs, QStringLiteral("NumPartidaActual")));
        seqLeida_ = rs.isNull(QStringLiteral("SeqPartidaActual")) ? QVariant()
                                                                   : QVariant(rs.integer(QStringLiteral("SeqPartidaActual")));
        numLeida_ = rs.isNull(QStringLiteral("NumPartidaActual")) ? QVariant()
                                                                   : QVariant(rs.integer(QStringLiteral("NumPartidaActual")));
        cargados_ = FilaCargada(rs, kColumnasEscritas);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

bool frmParametros::validaCampos()
{
    auto falla = [](QLineEdit* box, const QString& mensaje) {
        MsgBox(mensaje);
        box->setFocus();
        box->selectAll();
        return false;
    };
    auto entero = [&](QLineEdit* box, const char* caption, qint64 maximo) {
        qint64 v = 0;
        if (leeEntero(box->text(), maximo, &v))
            return true;
        return falla(box, QStringLiteral("%1: escriba un número entero, sólo dígitos (hasta %2).")
                              .arg(nombreCampo(caption))
                              .arg(maximo));
    };
    // The year-end date and the system's start may be left empty; a date
    // typed there must still be one.
    auto fecha = [&](QLineEdit* box, const char* caption, bool puedeVacia = false) {
        QDate d;
        if (leeFecha(box->text(), &d) || (puedeVacia && box->text().trimmed().isEmpty()))
            return true;
        return falla(box, QStringLiteral("%1: escriba una fecha válida en la forma dd/mm/aaaa.")
                              .arg(nombreCampo(caption)));
    };
    // Screen order: the left column, then the right one.
    return entero(txtNumPartidaActual, kNumPartida, kMaxNumPartida)
        && entero(txtSeqPartidaActual, kSeqPartida, kMaxSeqPartida)
        && fecha(txtFechaCierreAnuak, kCierreAnual, true)
        && fecha(txtMesActivoInicio, kInicioMes)
        && fecha(txtMesActivoFin, kFinMes)
        && fecha(txtInicioSistema, kInicioSistema, true);
}

bool frmParametros::grabaParametros()
{
    Connection& con = deConta().ConConta;
    qint64 num = 0, seq = 0;
    leeEntero(txtNumPartidaActual->text(), kMaxNumPartida, &num);
    leeEntero(txtSeqPartidaActual->text(), kMaxSeqPartida, &seq);
    QDate cierre, inicio, fin, sistema;
    leeFecha(txtFechaCierreAnuak->text(), &cierre);
    leeFecha(txtMesActivoInicio->text(), &inicio);
    leeFecha(txtMesActivoFin->text(), &fin);
    leeFecha(txtInicioSistema->text(), &sistema);

    try {
        // False when there is no parameter row: nothing to change.
        const bool hayFila = runInTransaction(con, [&] {
            Recordset& rs = deConta().rsTablaParametroCont();
            if (rs.State())
                rs.Close();
            rs.Open(QStringLiteral("SELECT * FROM ParametroCont"));
            if (rs.isEOF())
                return false;
            if (RevisaFila(con, QStringLiteral("ParametroCont"), {}, {}, cargados_) != EstadoFila::SinCambios)
                throw DbRowChanged(
                    ModificadoEnOtraEstacion(QStringLiteral("Los parámetros contables"), Genero::MasculinoPlural));

            // The key counter is advanced by every entry saved from any
            // workstation; it is written only when the user changed it and only
            // over the value this window read, so a stale window can never move
            // it back. The official number gets the same guard. The column's
            // name is one of the two fixed below; the values are bound.
            auto contador = [&con](const char* columna, const char* caption, const QVariant& leida, qint64 nuevo) {
                if (leida.isValid() && leida.toLongLong() == nuevo)
                    return;
                const QString col = QString::fromLatin1(columna);
                const int filas = leida.isValid()
                    ? con.ExecuteAction(QStringLiteral("UPDATE ParametroCont SET %1 = ? WHERE %1 = ?").arg(col),
                                        {nuevo, leida.toLongLong()})
                    : con.ExecuteAction(QStringLiteral("UPDATE ParametroCont SET %1 = ? WHERE %1 IS NULL").arg(col),
                                        {nuevo});
                if (filas > 0)
                    return;
                const QVariant actual = con.scalar(QStringLiteral("SELECT %1 FROM ParametroCont").arg(col));
                throw Rechazo{
                    QStringLiteral("Otra estación de trabajo cambió \"%1\" mientras esta ventana estaba abierta "
                                   "(valor actual: %2). No se grabó ningún cambio. Cierre esta ventana y ábrala de "
                                   "nuevo para ver los valores actuales.")
                        .arg(nombreCampo(caption), actual.isNull() ? QStringLiteral("vacío") : actual.toString())};
            };
            contador("NumPartidaActual", kNumPartida, numLeida_, num);
            contador("SeqPartidaActual", kSeqPartida, seqLeida_, seq);

            // The result accounts named are held against a delete until the
            // save ends: a delete of one waits for it and then finds it named
            // here, or was first. An account the user changed must then be
            // in the chart; one left as it was read is written back as it
            // stands.
            const struct {
                QLineEdit* caja;
                const char* caption;
                const char* columna;
            } cuentas[] = {{txtCtaResultadoPeriodo, kCtaPeriodo, "CtaResultadoPeriodo"},
                           {txtCtaResultadoNeto, kCtaNeto, "CtaResultadoNeto"}};
            for (const auto& c : cuentas) {
                const QString cuenta = c.caja->text().trimmed();
                if (cuenta.isEmpty() ||
                    BloqueaParaUsar(con, QStringLiteral("Catalogo"), QStringLiteral("CtaContable"), {cuenta}).isEmpty() ||
                    cuenta == cargados_.valor(QLatin1String(c.columna)).toString().trimmed())
                    continue;
                throw Rechazo{QStringLiteral("%1: la cuenta %2 no existe en el catálogo contable. "
                                             "No se grabó ningún cambio.")
                                  .arg(nombreCampo(c.caption), cuenta)};
            }

            con.ExecuteAction(
                QStringLiteral("UPDATE ParametroCont SET TipoNumPartidas = ?, FechaCierreAnual = ?, MesActivoInicio = ?, "
                               "MesActivoFin = ?, NombreEmpresa = ?, RtnEmpresa = ?, CtaResultadoPeriodo = ?, "
                               "CtaResultadoNeto = ?, InicioSistema = ?"),
                {txtTipoNumPartidas->text(), cierre, inicio, fin, txtNombreEmpresa->text(), txtRtnEmpresa->text(),
                 txtCtaResultadoPeriodo->text(), txtCtaResultadoNeto->text(), sistema});
            return true;
        });
        if (!hayFila)
            return true;
    } catch (const Rechazo& m) {
        MsgBox(m.mensaje, MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    // The counters now stand at what was written, and so does the rest.
    seqLeida_ = seq;
    numLeida_ = num;
    cargados_ = FilaCargada(con.Execute(QStringLiteral("select ") + kColumnasEscritas.join(QStringLiteral(", ")) +
                                        QStringLiteral(" from ParametroCont")),
                            kColumnasEscritas);
    return true;
}

void frmParametros::cmdOk_Click()
{
    if (!validaCampos())
        return;
    // Locked while it saves; a save that fails gives the boxes back.
    setEditMode(this, false);
    try {
        if (!grabaParametros()) {
            setEditMode(this, true);
            return;
        }
    } catch (const DbError& e) {
        MsgBox(e.description());
        setEditMode(this, true);
        return;
    }
    try {
        ModConta::MuestraMesEnProceso();
    } catch (const DbError& e) {
        // Saved, but the month could not be shown: the window stays open.
        MsgBox(e.description());
        setEditMode(this, true);
        return;
    }
    closeChildWindow(this);
}

void frmParametros::cmdSalir_Click()
{
    if (confirmCloseWindow(this))
        closeChildWindow(this);
}
