/*
 * Edits account types: a code, a name and a class chosen among six radio options, inside a
 * RecordWindow. The private clase_ is the state the methods share. Each option's toggled handler
 * writes it, seleccionaClase sets it or leaves -1 with no option checked, MostrarRegistro loads
 * the stored TipoCuenta into it, Valida refuses -1, and Campos writes it back as TipoCuenta. In
 * mode 1, Valida also requires the code to be a whole number of one or two digits that is not yet
 * taken.
 */
#include "frmTiposCuenta.h"

#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "shell/DeConta.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

bool falla(const QString& mensaje)
{
    MsgBox(mensaje);
    return false;
}

// Option captions in order; a caption's position is the class number kept in clase_ and written as
// TipoCuenta, so Gasto is 4.
const char* const kClases[6] = {"Activos", "Pasivos", "Capital", "Ingreso", "Gasto", "Orden"};

// Accounts hold the type's code as a number and find the type again by
// writing that number as text, so a code is a whole number written without
// leading zeros.
bool esCodigoNumerico(const QString& codigo)
{
    // Whole match of 0, or one or two digits with no leading zero: 7 and 10 pass, while 07, 100,
    // -1 and a code with a blank fail. It is static, so it is built once.
    static const QRegularExpression re(QStringLiteral("^(0|[1-9][0-9]?)$"));
    return re.match(codigo).hasMatch();
}
} // namespace

frmTiposCuenta::frmTiposCuenta(QWidget* parent)
    : RecordWindow({&Catalogos::kTipoCuenta, QStringLiteral("Tipos de Cuenta"), 8865, 5145, 2940,
                    QStringLiteral("Primero debe seleccionar el registro a modificar."), false, QStringLiteral("Código")},
                   parent)
{
    setObjectName(QStringLiteral("frmTiposCuenta"));

    auto caja = [this](int i, const char* etiqueta, const char* name, int y, int ancho, int largo) {
        lblFieldLabel[i] = new QLabel(QString::fromUtf8(etiqueta), Frame1);
        lblFieldLabel[i]->setObjectName(QStringLiteral("lblFieldLabel%1").arg(i));
        lblFieldLabel[i]->setGeometry(twipsRect(120, y, 1200, 285));
        lblFieldLabel[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* t = new QLineEdit(Frame1);
        t->setObjectName(QLatin1String(name));
        t->setGeometry(twipsRect(1440, y - 15, ancho, 315));
        t->setMaxLength(largo);
        lblFieldLabel[i]->setBuddy(t);
        return t;
    };
    txtCodigoTipoCuenta = caja(0, "Código:", "txtCodigoTipoCuenta", 360, 600, 2);
    txtNombreTipoCuenta = caja(1, "Nombre:", "txtNombreTipoCuenta", 795, 3000, 20);

    Frame2 = new QGroupBox(QStringLiteral(" Tipo de Cuenta "), Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(240, 1260, 6735, 1500));
    // Three options per row: i % 3 picks the column, 2160 apart, and i / 3 the row, 540 apart, so
    // Gasto (4) sits in the second column of the second row.
    for (int i = 0; i < 6; ++i) {
        OptTipo[i] = new QRadioButton(QString::fromUtf8(kClases[i]), Frame2);
        OptTipo[i]->setObjectName(QStringLiteral("OptTipo%1").arg(i));
        OptTipo[i]->setGeometry(twipsRect(360 + (i % 3) * 2160, 360 + (i / 3) * 540, 1900, 315));
        setTag(OptTipo[i], QStringLiteral("AE"));
        setFocusHint(OptTipo[i], StatusBar1, QStringLiteral("Seleccione el tipo de cuenta deseado."));
        // Only the option turning on writes clase_; the one turning off is ignored, so clase_
        // follows the checked option.
        connect(OptTipo[i], &QRadioButton::toggled, this, [this, i](bool marcada) {
            if (marcada)
                clase_ = i;
        });
    }
    // Checking it fires toggled, so clase_ is 0 here as well.
    OptTipo[0]->setChecked(true);

    campo(txtCodigoTipoCuenta, 1, QStringLiteral("Ingrese el codigo del tipo de cuenta."));
    campo(txtNombreTipoCuenta, 2, QStringLiteral("Ingrese el nombre del tipo de cuenta."));
    ordenTabulacion({txtCodigoTipoCuenta, txtNombreTipoCuenta, OptTipo[0], OptTipo[1], OptTipo[2], OptTipo[3],
                     OptTipo[4], OptTipo[5]});
    abrir();
}

QWidget* frmTiposCuenta::primerCampoEditable() const { return txtNombreTipoCuenta; }

// 0 to 5 checks that option and records it; any other value clears every option and leaves -1.
void frmTiposCuenta::seleccionaClase(int clase)
{
    if (clase >= 0 && clase < 6) {
        OptTipo[clase]->setChecked(true);
        clase_ = clase;
        return;
    }
    // No option shows it: none is left selected.
    for (QRadioButton* o : OptTipo) {
        // With exclusivity on, Qt does not let the checked button of a group be unchecked, so
        // turning it off for a moment lets each one be cleared.
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    clase_ = -1;
}

// A cleared form starts again on Activos.
void frmTiposCuenta::LimpiarCampos()
{
    txtCodigoTipoCuenta->clear();
    txtNombreTipoCuenta->clear();
    seleccionaClase(0);
}

void frmTiposCuenta::MostrarRegistro()
{
    txtCodigoTipoCuenta->setText(filas().text(QStringLiteral("CodigoTipoCuenta")));
    txtNombreTipoCuenta->setText(filas().text(QStringLiteral("NombreTipoCuenta")));
    const QVariant v = filas().value(QStringLiteral("TipoCuenta"));
    bool ok = false;
    // NULL gives -1; otherwise the trimmed text is converted. " 3 " gives 3; "x" fails the
    // conversion; "9" converts but has no option. Both of the last two end as -1.
    const int clase = v.isNull() ? -1 : v.toString().trimmed().toInt(&ok);
    seleccionaClase(ok ? clase : -1);
    // A class that no option can show is reported at once, with the code and the stored value, or
    // vacía when it is NULL.
    if (clase_ < 0)
        MsgBox(QStringLiteral("El tipo de cuenta %1 tiene guardada una clase que no existe (%2). "
                              "Use Modificar para elegir la que corresponde.")
                   .arg(txtCodigoTipoCuenta->text(), v.isNull() ? QStringLiteral("vacía") : v.toString()));
}

bool frmTiposCuenta::Valida(int p)
{
    const QString codigo = txtCodigoTipoCuenta->text();
    if (codigo.trimmed().isEmpty())
        return falla(QStringLiteral("Debe ingresar un código al tipo de Cuenta."));
    // Only in mode 1 is the code checked for its form and for being taken. The text is not trimmed
    // first, so " 7" fails the pattern.
    if (modo() == 1) {
        if (!esCodigoNumerico(codigo))
            return falla(QStringLiteral("El código del tipo de cuenta debe ser un número entero de una o dos cifras, "
                                        "sin ceros a la izquierda (por ejemplo 10)."));
        if (existeCodigo(codigo))
            return falla(QStringLiteral("Codigo de tipo de cuenta ya existe."));
    }
    if (p == 1)
        return false;
    if (txtNombreTipoCuenta->text().trimmed().isEmpty())
        return falla(QStringLiteral("Debe ingresar el nombre del tipo de cuenta."));
    if (p == 2)
        return false;
    // Reached with -1 only after loading a record whose stored class has no option, until the user
    // picks one.
    if (clase_ < 0)
        return falla(QStringLiteral("Seleccione el tipo de cuenta deseado."));
    return true;
}

QList<RecordWindow::Campo> frmTiposCuenta::Campos() const
{
    // TipoCuenta is written as the number clase_ holds; the code is not in the list.
    return {{QStringLiteral("NombreTipoCuenta"), txtNombreTipoCuenta->text(), QStringLiteral("Nombre")},
            {QStringLiteral("TipoCuenta"), clase_, QStringLiteral("Tipo de Cuenta")}};
}
