#pragma once
#include "Partidas.h"
#include "platform/db/GrabacionIncierta.h"

#include <QHash>
#include <QWidget>

class QPushButton;
class QTableWidget;

// The entries that need attention: those of the year in process whose
// debits and credits differ, and every entry without lines. A double-click
// opens one in the journal-entry window; ticked ones can be deleted.
class FrmDescua : public QWidget {
    Q_OBJECT
public:
    explicit FrmDescua(QWidget* parent = nullptr);

    QTableWidget* GridBanco;
    QPushButton* CmdEliminar;
    QPushButton* CmdGuardar;
    QPushButton* CmdSalir;

    void FormatGrid();
    void CargaPartidas();
    // Ticks or unticks the box of a row (1-based rows, as the grid counts them).
    void setTicked(int row, bool ticked);
    bool isTicked(int row) const;

    Q_INVOKABLE void Form_Activate();

public slots:
    void CmdEliminar_Click();
    void CmdSalir_Click();
    void GridBanco_DblClick();

private:
    void addRow(const QStringList& cells);
    void refreshPermission();
    // "Eliminar" once no earlier delete is to be looked for: the question,
    // then each ticked entry deleted in a transaction of its own.
    void elimina();
    // The row of the entry with that key out of the grid, the other rows
    // and their ticks kept.
    void quitaFila(qint64 llave);

    // Each listed entry as the list read it, by its key.
    QHash<qint64, Partidas::PartidaCargada> cargadas_;
    // The delete of an entry whose answer was lost: the next "Eliminar"
    // looks for it before anything else (BorraUnaVez).
    GrabacionIncierta borrado_;
};
