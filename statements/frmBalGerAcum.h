#pragma once
#include "platform/db/Recordset.h"

#include <QWidget>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace Estados { class UpDown; }

// "Balance General": the balance sheet of the month in process on screen,
// every account of types 10, 20 and 30 down to the chosen level with a
// balance at the month's end (result of the income statement folded in, see
// BalanceGeneral.h), every amount debit-positive, and the level-1 totals of
// assets and of liabilities plus capital. It opens computed at level 3; the
// arrows change the level only, "Renovar Lista" computes again. Nothing is
// written.
class frmBalGerAcum : public QWidget {
    Q_OBJECT
public:
    explicit frmBalGerAcum(QWidget* parent = nullptr);

    QLabel* lblPeriodo;
    QTableWidget* dg;
    QGroupBox* Frame1;
    Estados::UpDown* UpDown1;
    QLineEdit* txtNivel;
    QLabel* Label2;
    QLabel* lblActivos;
    QLabel* Label3;
    QLabel* lblPasivosCapital;
    QPushButton* cmdToExcel;
    QPushButton* cmdOk;
    QPushButton* cmdSalir;

    // The balance table shown: rows with a balance, names indented (closed
    // until a refresh has finished).
    const Recordset& lista() const { return lista_; }
    // False when the window could not open and closes.
    bool abierta() const { return abierta_; }

    // The level a text gives: its leading number (0 when it has none),
    // rounded to the nearest whole number, halves to the even one; nullopt
    // beyond the 16-bit range.
    static std::optional<int> NivelDeTexto(const QString& texto);
    // A name as this window shows it: level 2 after three blanks, deeper
    // after six, levels 0 and 1 as stored; always whole.
    static QString NombreIndentado(int nivel, const QString& nombre);

    void FormatGrid();

public slots:
    void cmdOk_Click();
    void cmdToExcel_Click();
    void CmdSalir_Click();
    void UpDown1_UpClick();
    void UpDown1_DownClick();

private:
    // Computes and shows; false (with the message shown) when it failed.
    bool refresca();

    Recordset lista_;
    bool abierta_ = true;
    bool calculando_ = false;
};
