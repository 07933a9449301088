// The entry list of the journal-entry window and its searches: the list of
// the period in process, the five searches that replace it, loading the
// selected entry, and "Limpiar". The panel only reads the database.
#include "frmPartida.h"

#include "journal/ListaPartidas.h"

#include "platform/forms/Forms.h"
#include "platform/forms/Keyboard.h"
#include "platform/forms/MessageBox.h"
#include "platform/db/RowStream.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"
#include "shell/MesActivo.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>

namespace {
Connection& con() { return deConta().ConConta; }

using ListaPartidas::Lista;
using ListaPartidas::Orden;

} // namespace

void frmPartida::conectaPanelLista()
{
    Listadescri->setSelectionMode(QAbstractItemView::SingleSelection);
    Listadescri->setSelectionBehavior(QAbstractItemView::SelectRows);
    Listadescri->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Listadescri->setAllColumnsShowFocus(true);
    connect(Listadescri, &QTreeView::clicked, this, [this] { CargaSeleccion(); });
    // A key going down in the list loads the entry selected at that moment;
    // an arrow key moves the selection only afterwards. Tab passing through
    // the list loads nothing.
    Keyboard::chooseOnKeyDown(Listadescri, [this] { CargaSeleccion(); });

    // Any click on the type filter searches again by the type it shows: its
    // button or its text (the press), or an item of its list.
    DcTipo->installEventFilter(this);
    connect(DcTipo, &QComboBox::activated, this, [this] {
        if (!boundValue(DcTipo).toString().isEmpty())
            BuscaPorTipo();
    });

    // The searches run when their field is left; none holds the focus back.
    onLeave(TxtBDoc, [this] {
        if (!TxtBDoc->text().isEmpty())
            BuscaPorDocumento();
    });
    onLeave(TxtBPartida, [this] {
        if (!TxtBPartida->text().isEmpty())
            BuscaPorPartida();
    });
    onLeave(TxtBFecha, [this] {
        if (TxtBFecha->text().isEmpty())
            return;
        completaFecha(TxtBFecha);
        BuscaPorPartida();
    });
    onLeave(TxtDe, [this] {
        if (!TxtDe->text().isEmpty())
            completaFecha(TxtDe);
    });
    onLeave(TxtHasta, [this] {
        if (TxtHasta->text().isEmpty())
            return;
        completaFecha(TxtHasta);
        if (!TxtDe->text().isEmpty() && !TxtHasta->text().isEmpty())
            BuscaPorFechas();
    });
    // The account search follows the field as it is typed, and as a code
    // picked in the lookup list is pasted into it.
    connect(TxtCuenta, &QLineEdit::textChanged, this, [this] {
        if (!TxtCuenta->text().isEmpty())
            BuscaPorCuenta();
    });
    onLeave(TxtCuenta, [this] {
        if (!TxtCuenta->text().isEmpty())
            BuscaPorCuenta();
    });

    // Like the window's other buttons, "Limpiar" takes the focus when
    // clicked, so the field it is clicked from is left (and searched) first.
    CmdLimpiar->setFocusPolicy(Qt::StrongFocus);
    connect(CmdLimpiar, &QToolButton::clicked, this, &frmPartida::CmdLimpiar_Click);
}

void frmPartida::eventoLista(QObject* watched, QEvent* event)
{
    if (watched == DcTipo && event->type() == QEvent::MouseButtonPress && DcTipo->isEnabled() &&
        !boundValue(DcTipo).toString().isEmpty())
        BuscaPorTipo();
}

// A search date as the field's completion leaves it. A text that is still
// no day of the calendar after the completion (31/02/2026, 99/99/9999) is
// no date to search by: the field is emptied, just as the completion
// empties any text it cannot read, and the search goes on without it.
QDate frmPartida::completaFecha(QLineEdit* campo)
{
    const QString texto = campo->text();
    if (texto.isEmpty())
        return {};
    QDate fecha = Utilities::LeeFecha(texto);
    if (fecha.isValid())
        return fecha;
    const QString completa = Utilities::FormateaFecha(texto);
    fecha = Utilities::LeeFecha(completa);
    campo->setText(fecha.isValid() ? completa : QString());
    return fecha;
}

// The rows go from one result straight into the list's model, which alone
// holds them. The shared scratch recordset is closed, discarding whatever
// another window had left in it, and stays closed: a second copy of a list
// of every entry of the book would double what the list costs.
void frmPartida::llenaLista(const QString& sql, const QVariantList& params)
{
    try {
        Recordset& rs = deConta().rsBalanceComprob();
        if (rs.State())
            rs.Close();
        RowStream filas = con().Stream(sql, params);
        const int n = modeloLista->llena(filas);
        Lbltotal->setText(QString::number(n));
    } catch (const DbError& e) {
        // The list keeps what it showed before the failed search.
        MsgBox(e.description());
    }
}

void frmPartida::listaVacia()
{
    modeloLista->vacia();
    Lbltotal->setText(QStringLiteral("0"));
}

void frmPartida::CargaPartidasPeriodo()
{
    // The period is read afresh at every refill, so the list follows a
    // month closed while the window stayed open.
    try {
        const std::optional<ModConta::MesActivo> mes = ModConta::LeeMesActivo(con());
        if (!mes || !mes->inicio.isValid() || !mes->fin.isValid()) {
            listaVacia();
            MsgBox(Partidas::kSinPeriodo);
            return;
        }
        llenaLista(Lista(QStringLiteral("FechaPartida between ? and ?"), Orden::AntiguasPrimero), {mes->inicio, mes->fin});
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmPartida::BuscaPorTipo()
{
    const QString tipo = Utilities::SinBlancosFinales(boundValue(DcTipo).toString());
    const QDate fecha = completaFecha(TxtBFecha);
    QString condicion = QStringLiteral("TipoDocumento = ?");
    QVariantList params{tipo};
    if (fecha.isValid()) {
        condicion += QStringLiteral(" and FechaPartida = ?");
        params << fecha;
    }
    llenaLista(Lista(condicion, Orden::RecientesPrimero), params);
}

void frmPartida::BuscaPorDocumento()
{
    const ListaPartidas::Consulta c = ListaPartidas::PorDocumento(TxtBDoc->text(), completaFecha(TxtBFecha));
    llenaLista(c.sql, c.valores);
}

void frmPartida::BuscaPorPartida()
{
    const QDate fecha = completaFecha(TxtBFecha);
    const bool conNumero = !TxtBPartida->text().isEmpty();
    bool esNumero = false;
    const qint64 numero = TxtBPartida->text().trimmed().toLongLong(&esNumero);
    // Official numbers are whole numbers: any other text is no entry's
    // number; with neither number nor date there is nothing to look for.
    if ((conNumero && !esNumero) || (!conNumero && !fecha.isValid())) {
        listaVacia();
        return;
    }
    QStringList condiciones;
    QVariantList params;
    if (conNumero) {
        condiciones << QStringLiteral("NumPartida = ?");
        params << numero;
    }
    if (fecha.isValid()) {
        condiciones << QStringLiteral("FechaPartida = ?");
        params << fecha;
    }
    llenaLista(Lista(condiciones.join(QStringLiteral(" and ")), Orden::AntiguasPrimero), params);
}

void frmPartida::BuscaPorCuenta()
{
    const QDate desde = completaFecha(TxtDe);
    QDate hasta;
    if (desde.isValid()) {
        hasta = completaFecha(TxtHasta);
        // A range without its upper end holds no date at all: an empty
        // bound is no date to compare with.
        if (!hasta.isValid()) {
            listaVacia();
            return;
        }
    }
    const ListaPartidas::Consulta c = ListaPartidas::PorCuenta(con(), TxtCuenta->text(), desde, hasta);
    llenaLista(c.sql, c.valores);
}

void frmPartida::BuscaPorFechas()
{
    const QDate desde = completaFecha(TxtDe);
    const QDate hasta = completaFecha(TxtHasta);
    // A range field emptied by its completion stops the search.
    if (!desde.isValid() || !hasta.isValid())
        return;
    try {
        // Working out the query may ask the database how many entries the
        // range holds; a database that cannot answer leaves the list as it was.
        const ListaPartidas::Consulta c = ListaPartidas::PorFechas(con(), desde, hasta, TxtCuenta->text());
        llenaLista(c.sql, c.valores);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmPartida::CargaSeleccion()
{
    if (modeloLista->rowCount() == 0)
        return;
    const QModelIndex actual = Listadescri->currentIndex();
    if (!actual.isValid())
        return;
    const qint64 llave = modeloLista->llave(actual.row());
    // The window's own load: it keeps the mode, and refuses to replace an
    // entry being typed or modified.
    try {
        cargaPartida(llave);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmPartida::CmdLimpiar_Click()
{
    // Emptying the account field searches nothing: its text is empty.
    for (QLineEdit* campo : {TxtBFecha, TxtBPartida, TxtBDoc, TxtDe, TxtHasta, TxtCuenta})
        campo->clear();
    modeloLista->vacia();
    try {
        Recordset documentos = con().Execute(QStringLiteral("select * from Documento"));
        fillDataCombo(DcTipo, documentos, QStringLiteral("NombreDoc"), QStringLiteral("CodigoDoc"));
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}
