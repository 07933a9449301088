#pragma once
#include "Financiamientos.h"
#include "platform/forms/UnsavedWork.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;

// The loan register: lists, searches, loads, saves and deletes the loans of
// CTrl_FinGenerales, and shows for a loaded loan the budget module's cheque
// payments split into capital and interest. The rules and statements are in
// Financiamientos.h.
class FrmCTrlDG : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit FrmCTrlDG(QWidget* parent = nullptr);

    QLabel* Label1;              // title band
    QLabel* LblIdTitulo;         // "ID ->"
    QLabel* LblId;               // key of the loaded loan; empty: none loaded
    QGroupBox* FraBusqueda;      // "Búsqueda:"
    QLineEdit* TxtBPrestamo;
    QLineEdit* TxtBEntidad;
    QLineEdit* TxtBFecha;
    // "No. Préstamo", "Entidad", "codgru", "Corrgru" (the last two empty).
    QTreeWidget* Listadescri;
    QGroupBox* FraDatos;         // "Datos Generales"
    QLineEdit* TxtNoPrestamo;
    QLineEdit* TxtNoActa;
    QLineEdit* TxtNoDictamen;
    QLineEdit* TxtNoConvenio;
    QPlainTextEdit* TxtEntidad;
    QLineEdit* TxtInicio;
    QLineEdit* TxtFinal;
    QLineEdit* TxtPlazo;
    QLineEdit* TxtTasa;
    QLineEdit* TxtMontoFin;
    QLineEdit* TxtMontoDes;
    QPlainTextEdit* TxtUsoFin;
    QGroupBox* FraPagado;        // "Pagado"
    // Hidden column 0, then "Fecha Pago", "No. Orden", "Capital", "Interes",
    // "Cuotas Pagadas"; the grid's header is the heading row.
    QTableWidget* GridCheques;
    QPushButton* CmdEliminar;
    QPushButton* CmdGuardar;
    QPushButton* CmdCancelar;
    QPushButton* CmdSalir;

    // The 200 newest loans into the list.
    void CargaPrestamos();
    // Loads the first stored loan of that number into the fields, with its
    // payments; nothing when the list is empty or the number is not stored.
    void CargaDatos(const QString& noPrestamo);
    // Empties the fields, the payments and the searches, and lists the
    // newest loans again.
    void LimpiaCampos();
    // The payments grid to its empty layout.
    void FormatGrid();
    // The payments of the loan number in the field.
    void CargaPagos();

    // The fields hold other texts than the loan loaded (or the empty form)
    // showed: a loan typed or changed and not saved.
    bool hasUnsavedWork() const override { return textos() != mostrados_; }

    // The day a date typed in short form is completed with (today unless
    // set).
    void setHoy(const QDate& dia) { hoy_ = dia; }

    // Empty rows of the payments grid below the payments.
    static constexpr int kFilasVacias = 19;

public slots:
    void CmdGuardar_Click();
    void CmdEliminar_Click();
    void CmdCancelar_Click();
    void CmdSalir_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The loaded loan (or the loan a save was to rewrite) was deleted on
    // another workstation: says so (`mensaje`), lets go of it, so that what
    // the fields hold saves as a new loan, and lists the loans again.
    void YaNoExiste(const QString& mensaje = kRegistroYaNoExiste);
    // No stored loan is loaded any more (the searches emptied); the fields
    // stay as they are.
    void sueltaPrestamo();
    // Empties the fields, the payments and the searches (LimpiaCampos
    // without the list).
    void vacia();
    // After a save: the window emptied and the list read again, a failure
    // of that read told as such (MuestraGrabado, whose answer it gives).
    bool trasGrabar();
    void ponLista(const QVector<Financiamientos::Entrada>& entradas);
    void muestraPagos(const QVector<Financiamientos::Pago>& pagos);
    // "Guardar" once no earlier save is to be looked for: the checks, the
    // save, the saved state.
    void guarda();
    // An earlier save found stored with the fields changed since: they stay,
    // and change the loan as that save stored it.
    void sigueEditando();
    // An earlier save found stored, the fields changed since and the loan
    // deleted since at another workstation: the fields stay, as a loan
    // never stored.
    void comoNoGrabado();
    // "Eliminar" once no earlier delete is to be looked for.
    void elimina();
    // Whether what the fields hold unsaved may be dropped for the action
    // named ("cancela"): asked when there is any.
    bool puedeDescartar(const QString& accion);
    // A loan picked in the list: loaded once what was typed may go; else
    // the list goes back to the loan shown.
    void eligePrestamo(const QString& noPrestamo);
    void llenaLista(const std::function<QVector<Financiamientos::Entrada>()>& consulta);
    void buscaPorNumero();
    void buscaPorEntidad();
    void buscaPorFecha();
    void completaFecha(QLineEdit* campo);
    Financiamientos::Textos textos() const;
    void ponTextos(const Financiamientos::Textos& t);
    QWidget* campo(Financiamientos::Campo c) const;
    QDate hoy() const { return hoy_.isValid() ? hoy_ : QDate::currentDate(); }

    QDate hoy_;
    // What the fields showed when the loan was loaded or the form emptied.
    Financiamientos::Textos mostrados_;
    bool placed_ = false;
    // The loan on screen as it was loaded, while one is.
    std::optional<Financiamientos::PrestamoCargado> cargado_;
    // The loan typed whose save's answer was lost: the next "&Guardar"
    // looks for it before anything else (GrabaUnaVez).
    GrabacionIncierta incierta_;
    // The same for the delete of the loan on screen and "&Eliminar".
    GrabacionIncierta borrado_;
};
