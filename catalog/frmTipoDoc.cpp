/*
 * Edits the catalog of document types in a RecordWindow. The constructor builds a labelled box for
 * the code, the name and the movement letter, gives each one its tab index and hint through campo,
 * sets the tab order, and calls abrir once all of them exist. LimpiarCampos empties the boxes and
 * MostrarRegistro fills them from the current row of filas(). Valida checks them in tab order up
 * to the field it is given. Campos hands over the name and the movement with their captions, while
 * the code box is reached through codigo().
 */
#include "frmTipoDoc.h"

#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "shell/DeConta.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// Shows the message and answers false, so each check in Valida can report and fail in one return.
bool falla(const QString& mensaje)
{
    MsgBox(mensaje);
    return false;
}
} // namespace

frmTipoDoc::frmTipoDoc(QWidget* parent)
    : RecordWindow({&Catalogos::kTipoDocumento, QStringLiteral("Tipos de Documentos"), 8850, 3945, 1800,
                    QStringLiteral("Primero debe seleccionar el registro a Eliminar."), true,
                    QStringLiteral("Codigo Documento")},
                   parent)
{
    setObjectName(QStringLiteral("frmTipoDoc"));

    struct Def { const char* etiqueta; const char* name; int ancho; int largo; };
    const Def defs[3] = {
        {"Codigo Documento:", "txtCodigoDoc", 600, 2},
        {"Nombre del Documento:", "txtNombreDoc", 3900, 30},
        {"Tipo de Movimiento:", "txtTipoMovDoc", 400, 1},
    };
    QLineEdit* cajas[3];
    for (int i = 0; i < 3; ++i) {
        // Rows sit 435 apart starting at 360, so they fall at 360, 795 and 1230; each box starts
        // 15 above its label.
        const int y = 360 + i * 435;
        lblFieldLabel[i] = new QLabel(QString::fromUtf8(defs[i].etiqueta), Frame1);
        lblFieldLabel[i]->setObjectName(QStringLiteral("lblFieldLabel%1").arg(i));
        lblFieldLabel[i]->setGeometry(twipsRect(120, y, 2400, 285));
        lblFieldLabel[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cajas[i] = new QLineEdit(Frame1);
        cajas[i]->setObjectName(QLatin1String(defs[i].name));
        cajas[i]->setGeometry(twipsRect(2640, y - 15, defs[i].ancho, 315));
        // So the code takes at most 2 characters, the name 30 and the movement 1, the single
        // letter Valida expects.
        cajas[i]->setMaxLength(defs[i].largo);
        lblFieldLabel[i]->setBuddy(cajas[i]);
    }
    txtCodigoDoc = cajas[0];
    txtNombreDoc = cajas[1];
    txtTipoMovDoc = cajas[2];
    // A code is a key: blanks in it would make codes that look alike.
    txtCodigoDoc->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S*")), txtCodigoDoc));

    campo(txtCodigoDoc, 1, QStringLiteral("Ingrese el código del documento."));
    campo(txtNombreDoc, 2, QStringLiteral("Ingrese el nombre del documento."));
    campo(txtTipoMovDoc, 3, QStringLiteral("Ingrese el tipo de documento. D=Debitos, C=Creditos."));
    ordenTabulacion({txtCodigoDoc, txtNombreDoc, txtTipoMovDoc});
    abrir();
}

// Focus goes first to the name, passing over the code box.
QWidget* frmTipoDoc::primerCampoEditable() const { return txtNombreDoc; }

void frmTipoDoc::LimpiarCampos()
{
    txtCodigoDoc->clear();
    txtNombreDoc->clear();
    txtTipoMovDoc->clear();
}

void frmTipoDoc::MostrarRegistro()
{
    txtCodigoDoc->setText(filas().text(QStringLiteral("CodigoDoc")));
    txtNombreDoc->setText(filas().text(QStringLiteral("NombreDoc")));
    txtTipoMovDoc->setText(filas().text(QStringLiteral("TipoMovDoc")));
}

// Checks run in tab order, and p stops them after its field: 1 checks the code, 2 also the name,
// and only other values reach the movement check and the true answer. With p = 2, code 01 and name
// Factura, both checks pass and it returns false with no message; a message appears only when a
// check fails.
bool frmTipoDoc::Valida(int p)
{
    if (txtCodigoDoc->text().trimmed().isEmpty())
        return falla(QStringLiteral("Debe ingresar un codigo que identifique el documento."));
    // A code already taken is refused before anything is sent.
    if (modo() == 1 && existeCodigo(txtCodigoDoc->text()))
        return falla(QStringLiteral("Codigo de documento ya existe."));
    if (p == 1)
        return false;
    if (txtNombreDoc->text().trimmed().isEmpty())
        return falla(QStringLiteral("Debe ingresar un nombre que describa el documento."));
    if (p == 2)
        return false;
    const QString tipo = txtTipoMovDoc->text();
    if (tipo.trimmed().isEmpty())
        return falla(QStringLiteral(
            "Debe ingresar el tipo de movimiento contable que efectúa el documento. D=Debitos, C=Creditos"));
    // The comparison is exact, so a lowercase d gets this message; a blank was already caught
    // above.
    if (tipo != QLatin1String("D") && tipo != QLatin1String("C"))
        return falla(QStringLiteral("En la definición del tipo de movimiento, solo se permiten la D o la C."));
    return true;
}

// Only the name and the movement are listed, each with its caption; the code is not among them.
QList<RecordWindow::Campo> frmTipoDoc::Campos() const
{
    return {{QStringLiteral("NombreDoc"), txtNombreDoc->text(), QStringLiteral("Nombre del Documento")},
            {QStringLiteral("TipoMovDoc"), txtTipoMovDoc->text(), QStringLiteral("Tipo de Movimiento")}};
}
