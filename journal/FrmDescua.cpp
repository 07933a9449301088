#include "FrmDescua.h"

#include "Partidas.h"
#include "frmPartida.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/TrasGrabar.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/Utilities.h"
#include "shell/frmMDI.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {
constexpr int kColSaldo = 4;
// The balance column holds the widest line: the window is this much wider
// than designed (twips).
constexpr int kMas = 400;
} // namespace

FrmDescua::FrmDescua(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("FrmDescua"), QStringLiteral(".:: Verifique estas Partidas ::."), 6645 + kMas, 6840);
    // A fixed border with a control box: the close box closes it as "Salir" does.
    setProperty("closeBox", true);

    auto* band = new QLabel(QStringLiteral(".:::  Verifique estas Partidas ::."), this);
    band->setGeometry(twipsRect(0, 0, 6645 + kMas, 435));
    band->setAlignment(Qt::AlignCenter);
    band->setStyleSheet(QStringLiteral("background-color: #515151; color: white; font: 18pt 'Arial';"));
    auto* note = new QLabel(QStringLiteral("Doble Click para Seleccionar la partida"), this);
    note->setGeometry(twipsRect(120, 450, 6495 + kMas, 255));

    GridBanco = new QTableWidget(this);
    GridBanco->setObjectName(QStringLiteral("GridBanco"));
    GridBanco->setGeometry(twipsRect(120, 720, 6495 + kMas, 5295));
    GridBanco->verticalHeader()->hide();
    GridBanco->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the tick boxes change; every cell's text is read-only.
    GridBanco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(GridBanco, &QTableWidget::cellDoubleClicked, this, [this] { GridBanco_DblClick(); });

    auto button = [this](const char* name, const QString& text, int x) {
        return addButton(this, QLatin1String(name), text, twipsRect(x, 6180, 1095, 495));
    };
    CmdEliminar = button("CmdEliminar", QStringLiteral("&Eliminar"), 120);
    CmdGuardar = button("CmdGuardar", QStringLiteral("&Guardar"), 2775);
    CmdSalir = button("CmdSalir", QStringLiteral("&Salir"), 5520 + kMas);
    connect(CmdEliminar, &QPushButton::clicked, this, &FrmDescua::CmdEliminar_Click);
    connect(CmdSalir, &QPushButton::clicked, this, &FrmDescua::CmdSalir_Click);

    try {
        FormatGrid();
        CargaPartidas();
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    refreshPermission();
}

void FrmDescua::FormatGrid()
{
    GridBanco->clear();
    GridBanco->setColumnCount(5);
    GridBanco->setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("Fecha"), QStringLiteral("# Partida"), QStringLiteral("# Doc"), QStringLiteral("Saldo")});
    const int widths[5] = {600, 1200, 1200, 1220, 1420};
    for (int c = 0; c < 5; ++c)
        GridBanco->setColumnWidth(c, twipsToPixels(widths[c]));
    GridBanco->horizontalHeaderItem(kColSaldo)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fitAmountColumns(GridBanco, {kColSaldo});
    GridBanco->setRowCount(0);
    addRow({});
}

void FrmDescua::addRow(const QStringList& cells)
{
    // The last row stays the empty one; a new entry takes its place.
    int row = GridBanco->rowCount();
    GridBanco->insertRow(row);
    for (int c = 0; c < 5; ++c) {
        auto* item = new QTableWidgetItem(cells.value(c));
        item->setFlags(c == 0 ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable)
                              : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        if (c == 0)
            item->setCheckState(Qt::Unchecked);
        if (c == kColSaldo)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        GridBanco->setItem(row, c, item);
    }
}

void FrmDescua::CargaPartidas()
{
    // Each entry is summed on its own, so two unbalanced entries never
    // offset each other. Debits and credits are summed apart and compared
    // exactly: an amount stored as text is refused by the exact sum, naming
    // its line, never read by SQLite's arithmetic as its first digits.
    // Both lists are read before the grid changes: when the database cannot
    // answer, the grid keeps the entries it showed, and their ticks.
    const int year = PeriodoActivo.iAnioActivo;
    const QVariantList anio = {QDate(year, 1, 1), QDate(year, 12, 31)};
    // The entries of the year whose debits and credits differ.
    const QString descuadre = QStringLiteral(
        "FROM Partida INNER JOIN Transaccion ON Partida.PartSequencial = Transaccion.PartSequencial "
        "WHERE Partida.FechaPartida BETWEEN ? AND ? "
        "GROUP BY Partida.FechaPartida, Partida.NumPartida, Partida.NumDocumento, Partida.PartSequencial, "
        "Partida.TipoDocumento, Partida.DescripcionPartida "
        "HAVING SUM(Transaccion.Debito) <> SUM(Transaccion.Credito)");
    Recordset& rs = deConta().rsBalanceComprob();
    if (rs.State())
        rs.Close();
    rs.Open(QStringLiteral("SELECT Partida.FechaPartida, Partida.NumPartida, SUM(Transaccion.Debito) AS debitos, "
                           "SUM(Transaccion.Credito) AS creditos, Partida.NumDocumento, Partida.PartSequencial, "
                           "Partida.TipoDocumento, Partida.DescripcionPartida ") +
                descuadre +
                // Entries not yet numbered first, on every engine.
                QStringLiteral(" ORDER BY CASE WHEN Partida.NumPartida IS NULL THEN 0 ELSE 1 END, Partida.NumPartida"),
            anio);
    auto cellsOf = [](const Recordset& r, const QString& saldo) {
        return QStringList{r.text(QStringLiteral("PartSequencial")), r.text(QStringLiteral("FechaPartida")),
                           r.text(QStringLiteral("NumPartida")), r.text(QStringLiteral("NumDocumento")), saldo};
    };
    // What is listed is what a delete compares with: each entry's header
    // and its lines as read now.
    QVector<QStringList> descuadradas, incompletas;
    QHash<qint64, FilaCargada> encabezados;
    QHash<qint64, QVector<QVariantList>> lineas;
    auto anota = [&](const Recordset& r) {
        encabezados.insert(r.integer(QStringLiteral("PartSequencial")), FilaCargada(r, Partidas::kEncabezadoCargado));
    };
    for (; !rs.isEOF(); rs.MoveNext()) {
        descuadradas << cellsOf(rs, (rs.money(QStringLiteral("debitos")) - rs.money(QStringLiteral("creditos"))).formatFull());
        anota(rs);
    }
    rs.Close();
    rs.Open(QStringLiteral("SELECT Transaccion.PartSequencial, Transaccion.CtaContable, Transaccion.Debito, "
                           "Transaccion.Credito FROM Transaccion WHERE Transaccion.PartSequencial IN "
                           "(SELECT Partida.PartSequencial ") + descuadre + QLatin1Char(')'),
            anio);
    for (; !rs.isEOF(); rs.MoveNext()) {
        QVariantList linea;
        for (const QString& c : Partidas::kLineaCargada)
            linea << rs.value(c);
        lineas[rs.integer(QStringLiteral("PartSequencial"))].append(linea);
    }
    rs.Close();
    rs.Open(QStringLiteral("SELECT FechaPartida, NumPartida, NumDocumento, PartSequencial, TipoDocumento, "
                           "DescripcionPartida From Partida "
                           "WHERE PartSequencial NOT IN (SELECT PartSequencial FROM Transaccion)"));
    for (; !rs.isEOF(); rs.MoveNext()) {
        incompletas << cellsOf(rs, QStringLiteral("Incompleta"));
        anota(rs);
    }
    cargadas_.clear();
    for (auto it = encabezados.cbegin(); it != encabezados.cend(); ++it)
        cargadas_.insert(it.key(), Partidas::DeLista(it.value(), lineas.value(it.key())));
    FormatGrid();
    GridBanco->setRowCount(0);
    for (const QStringList& fila : std::as_const(descuadradas))
        addRow(fila);
    addRow({});
    for (const QStringList& fila : std::as_const(incompletas))
        addRow(fila);
    fitAmountColumns(GridBanco, {kColSaldo});
}

void FrmDescua::setTicked(int row, bool ticked)
{
    if (QTableWidgetItem* item = GridBanco->item(row - 1, 0))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool FrmDescua::isTicked(int row) const
{
    const QTableWidgetItem* item = GridBanco->item(row - 1, 0);
    return item && item->checkState() == Qt::Checked;
}

void FrmDescua::refreshPermission()
{
    // Deleting entries is for the users who may enter them; before the
    // login has applied a level the button waits.
    const frmMDI* mdi = frmMDI::instance();
    CmdEliminar->setEnabled(!mdi || mdi->level() < 0 || mdi->mayEnterEntries());
}

void FrmDescua::Form_Activate() { refreshPermission(); }

void FrmDescua::CmdEliminar_Click()
{
    const frmMDI* mdi = frmMDI::instance();
    if (mdi && !mdi->mayEnterEntries()) {
        MsgBox(QStringLiteral("No tiene permiso para eliminar partidas."));
        refreshPermission();
        return;
    }
    // A delete whose answer was lost is looked for first: stored, the entry
    // is said deleted, never deleted at another workstation.
    BorradoUnaVez v;
    v.registro = borrado_.pendiente() ? QStringLiteral("La partida %1").arg(borrado_.clave().toLongLong())
                                      : QStringLiteral("La partida");
    v.genero = Genero::Femenino;
    v.boton = QStringLiteral("Eliminar");
    v.borra = [this] { elimina(); };
    v.trasBorrar = [this] {
        // Its audit row was committed with it.
        Partidas::EntregaBitacora(deConta().ConConta, deConta().ConBit);
        quitaFila(borrado_.clave().toLongLong());
    };
    BorraUnaVez(borrado_, deConta().ConConta, v);
}

void FrmDescua::elimina()
{
    if (MsgBox(QStringLiteral("Desea Eliminar las Partidas seleccionadas?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("TESORERIA"), MsgDefault::Second) != MsgResult::Yes)
        return;
    Connection& con = deConta().ConConta;
    const int rows = GridBanco->rowCount();
    QList<qint64> anotadas;    // the audit rows of the entries deleted
    QList<qint64> borradas;    // their keys
    bool incierta = false;     // a delete whose answer was lost
    for (int row = 1; row <= rows && !incierta; ++row) {
        const QString id = GridBanco->item(row - 1, 0) ? GridBanco->item(row - 1, 0)->text().trimmed() : QString();
        if (!isTicked(row) || id.isEmpty())
            continue;
        try {
            // The journal window's own delete, whatever the entry's month:
            // this is where an unbalanced entry left in an earlier month is
            // cleared. One transaction per entry with the hand-over flags, an
            // opening entry's posting taken back and its audit row.
            // Deleted only as it was listed: one another workstation has
            // changed since is left for the user to look at again.
            const qint64 llave = id.toLongLong();
            const Partidas::Resultado r = Partidas::BorraCualquierMes(con, llave, cargadas_.value(llave), &borrado_);
            if (!r.hecho) {
                if (r.rechazo == Partidas::kModificadaEnOtraEstacion)
                    MsgBox(ModificadoEnOtraEstacion(QStringLiteral("La partida %1").arg(llave), Genero::Femenino));
                else if (!r.rechazo.isEmpty())
                    MsgBox(r.rechazo);
                continue;
            }
            anotadas << r.bitacora;
            borradas << llave;
        } catch (const DbOutcomeUnknown& e) {
            // Not known whether it was deleted: the press stops here, that
            // entry and those after it still ticked, and the next "Eliminar"
            // looks for that delete first.
            MsgBox(e.description());
            incierta = true;
        } catch (const DbError& e) {
            MsgBox(e.description());
        }
    }
    QString motivo;
    if (!anotadas.isEmpty() && !Partidas::EntregaBitacora(con, deConta().ConBit, &motivo, 1, anotadas))
        MsgBox(Partidas::MensajeBitacoraPendiente(Partidas::Accion::Borrada, motivo));
    if (!incierta) {
        try {
            CargaPartidas();
            return;
        } catch (const DbError& e) {
            // The entries deleted are said deleted, and go from the list all
            // the same: ticked again they would read as deleted elsewhere.
            if (borradas.isEmpty()) {
                MsgBox(e.description());
                return;
            }
            QStringList llaves;
            for (const qint64 llave : std::as_const(borradas))
                llaves << QString::number(llave);
            MsgBox(GrabadoSinReleer(borradas.size() == 1
                                        ? QuedoEliminado(QStringLiteral("La partida %1").arg(llaves.first()),
                                                         Genero::Femenino)
                                        : QuedoEliminado(QStringLiteral("Las partidas %1")
                                                             .arg(llaves.join(QStringLiteral(", "))),
                                                         Genero::FemeninoPlural),
                                    e.description()));
        }
    }
    for (const qint64 llave : std::as_const(borradas))
        quitaFila(llave);
}

void FrmDescua::quitaFila(qint64 llave)
{
    cargadas_.remove(llave);
    for (int r = 0; r < GridBanco->rowCount(); ++r) {
        const QTableWidgetItem* item = GridBanco->item(r, 0);
        if (item && item->text().trimmed() == QString::number(llave)) {
            GridBanco->removeRow(r);
            return;
        }
    }
}

void FrmDescua::CmdSalir_Click() { closeChildWindow(this); }

void FrmDescua::GridBanco_DblClick()
{
    const int row = GridBanco->currentRow();
    const QTableWidgetItem* item = row >= 0 ? GridBanco->item(row, 0) : nullptr;
    if (!item || item->text().trimmed().isEmpty())
        return;
    WindowRegistry& reg = WindowRegistry::instance();
    try {
        auto* partida = qobject_cast<frmPartida*>(reg.find(QStringLiteral("frmPartida")));
        if (!partida)
            partida = qobject_cast<frmPartida*>(reg.show(QStringLiteral("frmPartida")));
        if (partida)
            partida->CargaDatos2(item->text().trimmed().toLongLong());
    } catch (const DbError& e) {
        // The entry cannot be read now: the journal window keeps what it showed.
        MsgBox(e.description());
    }
}
