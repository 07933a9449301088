/*
 * Builds the fixed-size credits window: a title, centred paragraphs that wrap, and a "Cerrar"
 * button. showCredits opens it through the window registry under the object name set here, and the
 * registry places it inside the main window.
 */
#include "frmCreditos.h"

#include "platform/forms/WindowRegistry.h"
#include "platform/forms/Forms.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

frmCreditos::frmCreditos(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCreditos"));
    setWindowTitle(QStringLiteral("Créditos"));
    // The widget is deleted when it closes, so nothing from an earlier showing is kept.
    setAttribute(Qt::WA_DeleteOnClose);
    // The size is given in twips and converted to pixels, the same unit the other forms use for
    // their geometry.
    setFixedSize(twipsToPixels(7320), twipsToPixels(4770));
    // A plain QWidget paints its palette's Window colour only when auto-fill is on; without this
    // the colour set below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, bgrColor(0x00FFE7E3));
    setPalette(pal);
    auto* lay = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("C R E D I T O S"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font: bold 14pt 'Arial'; color: #515151;"));
    lay->addWidget(title);
    const QStringList paragraphs = {
        QStringLiteral("VELKO es un sistema de administración financiera para los gobiernos municipales: "
                       "contabilidad general, tesorería, presupuesto y administración tributaria."),
        QStringLiteral("Agradecemos el apoyo de las instituciones que hicieron posible este trabajo: "
                       "las asociaciones de municipios, las unidades técnicas municipales, los programas de "
                       "fortalecimiento municipal, las mancomunidades y las alcaldías que lo probaron."),
        QStringLiteral("Este programa se distribuye de forma gratuita a las municipalidades, "
                       "con el patrocinio de los programas de cooperación que lo financian."),
        QStringLiteral("\"Cuentas claras, municipios fuertes.\""),
        QStringLiteral("Desarrollo: equipo VELKO · Soporte: soporte@velko.example"),
    };
    // Each paragraph gets its own label, so every one wraps and centres on its own within the
    // window's fixed width.
    for (const QString& p : paragraphs) {
        auto* l = new QLabel(p, this);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        lay->addWidget(l);
    }
    btnClose = new QPushButton(QStringLiteral("Cerrar"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    lay->addWidget(btnClose, 0, Qt::AlignHCenter);
    // The close goes through closeChildWindow instead of a plain close(); the main window's close
    // filter checks closingChildWindow before it asks anything.
    connect(btnClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
}

frmCreditos* frmCreditos::showCredits()
{
    // The registry hands back a plain widget; qobject_cast gives nullptr if that widget is not a
    // frmCreditos.
    return qobject_cast<frmCreditos*>(WindowRegistry::instance().show(QStringLiteral("frmCreditos")));
}
