/*
 * Runs the login window, which has up to five tries to name a user before the program goes on to
 * the main window or ends. A try is checked first against the two maintenance accounts from the
 * settings, then against the Usuario and UsuarioModulo tables through the accounting connection. A
 * good login sets loggedIn_, closes this window and opens and loads frmMDI. Only then is the
 * user's level checked, and it is applied to the menus only if the check passes. A close without a
 * login, for any reason, ends the program.
 */
#include "frmLogon.h"

#include "Alcaldia.h"
#include "AppSettings.h"
#include "DeConta.h"
#include "Inicio.h"
#include "frmMDI.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmLogon::frmLogon(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmLogon"));
    setWindowTitle(QStringLiteral("Login VELKO"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The size and the positions below are given in twips and converted to pixels.
    setFixedSize(twipsToPixels(7260), twipsToPixels(4230));
    setFormBackground(this);

    // The dark band and the shaded strip under it are plain labels placed by geometry; lower()
    // keeps the strip behind the field labels and boxes drawn over it.
    auto* band = new QLabel(this);
    band->setGeometry(0, 0, width(), twipsToPixels(1200));
    band->setStyleSheet(QStringLiteral("background-color: #515151; color: white; font: bold 16pt 'Arial';"));
    band->setAlignment(Qt::AlignCenter);
    band->setText(QStringLiteral("VELKO - Contabilidad"));
    auto* shade = new QLabel(this);
    shade->setGeometry(0, twipsToPixels(1200), width(), twipsToPixels(1200));
    shade->setStyleSheet(QStringLiteral("background-color: #7a8bb0;"));
    shade->lower();

    auto* Label1 = new QLabel(QStringLiteral("Usuario:"), this);
    Label1->setGeometry(twipsRect(2040, 1440, 1335, 255));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setStyleSheet(QStringLiteral("font-weight: bold; color: white;"));
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setGeometry(twipsRect(3480, 1440, 1815, 285));

    auto* Label2 = new QLabel(QStringLiteral("Password:"), this);
    Label2->setGeometry(twipsRect(1680, 1920, 1695, 255));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setStyleSheet(QStringLiteral("font-weight: bold; color: #E3E7FF;"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setGeometry(twipsRect(3480, 1920, 1815, 285));

    Command1 = new QPushButton(QStringLiteral("Aceptar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(3240, 2520, 975, 375));
    Command1->setDefault(true);
    Command1->setAutoDefault(true);
    Command2 = new QPushButton(QStringLiteral("cancelar"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(4320, 2520, 975, 375));
    connect(Command1, &QPushButton::clicked, this, &frmLogon::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmLogon::Command2_Click);

    // The try count starts at zero; Command1_Click adds one on every press of "Aceptar" that it
    // goes on to check.
    attempts_ = 0;
    placeWindow(this);
    txtUserName->setFocus();
}

void frmLogon::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        Command2_Click();
        return;
    }
    // Enter is handled here and is not passed on, so a focused line edit never sees it.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter presses the focused button, "Aceptar" otherwise.
        if (focusWidget() == Command2)
            Command2_Click();
        else
            Command1_Click();
        return;
    }
    // Other keys go to the base class, so typing in the boxes and Tab between them work as usual.
    QWidget::keyPressEvent(e);
}

void frmLogon::Command2_Click()
{
    close();
}

void frmLogon::closeEvent(QCloseEvent* e)
{
    // After a login, loggedIn_ is already true when Command1_Click calls close(), so the program
    // keeps running; any other close ends it.
    QWidget::closeEvent(e);
    if (!loggedIn_)
        Inicio::TerminaPrograma();
}

void frmLogon::AplicaNivelUsuario(int level)
{
    // Does nothing when no main window exists yet.
    if (frmMDI* mdi = frmMDI::instance())
        mdi->applyLevel(level);
}

// Clears both boxes after a refusal, so the next try starts from an empty user name with the focus
// on it.
void frmLogon::refuse(const QString& message)
{
    MsgBox(message);
    txtUserName->clear();
    txtPassword->clear();
    txtUserName->setFocus();
}

void frmLogon::Command1_Click()
{
    // The press after four counted tries closes the window instead of checking, and since no one
    // is logged in, the program ends.
    if (attempts_ == 4) {
        close();
        return;
    }
    // Every checked press counts, whether it fails or logs in.
    ++attempts_;
    try {
        const QString user = txtUserName->text();
        int level = 1;
        QVariant levelValue;
        bool maintenance = false;
        // A maintenance account with an empty user or password never matches. A match logs in
        // without the database and keeps level 1.
        for (const AppSettings::Account& a : {AppSettings::maintenanceAccountA(), AppSettings::maintenanceAccountB()}) {
            if (!a.user.isEmpty() && !a.password.isEmpty() && user == a.user && txtPassword->text() == a.password) {
                SesionUsuario.sUsuario = a.user;
                maintenance = true;
                break;
            }
        }
        if (!maintenance) {
            // A password with a character the stored passwords' code page
            // lacks cannot be one of them.
            if (!Alcaldia::EnPaginaDeCodigos(txtPassword->text())) {
                refuse(QStringLiteral("Usuario o Clave de acceso son incorrectas. Intente de nuevo."));
                return;
            }
            // Scrambled into a value of its own: the box keeps what was typed,
            // so a retry after an error does not scramble it twice.
            QString scrambled;
            {
                Alcaldia municipio;
                scrambled = Alcaldia::CifraClave(txtPassword->text());
            }
            // The connection is closed first if it is open, so every try runs on a freshly opened
            // connection.
            Connection& con = deConta().ConConta;
            if (con.State())
                con.Close();
            con.Open();
            // Only an active user (UsuarioEstado=0) whose stored password equals the scrambled one
            // is found.
            Recordset u = con.Execute(
                QStringLiteral("select UsuarioCod from Usuario where UsuarioCod=? and UsuarioPass=? and UsuarioEstado=0"),
                {user, scrambled});
            if (u.RecordCount() == 0) {
                refuse(QStringLiteral("Usuario o Clave de acceso son incorrectas. Intente de nuevo."));
                return;
            }
            // The user also needs a row for module "CG"; the level is read from that row's
            // UMLevel.
            Recordset m = con.Execute(QStringLiteral("select * from UsuarioModulo where UsuarioCod=? and ModuloCod=?"),
                                      {user, QStringLiteral("CG")});
            if (m.RecordCount() == 0) {
                refuse(QStringLiteral("Usuario no tiene acceso a este modulo."));
                return;
            }
            SesionUsuario.sUsuario = user;
            levelValue = m.value(QStringLiteral("UMLevel"));
        }
        // This must be set before close(), or closeEvent would end the program.
        loggedIn_ = true;
        close();
        auto* mdi = new frmMDI;
        // If the load throws, showAndLoad still shows the main window before it rethrows, and the
        // catch below reports the error over it.
        mdi->showAndLoad();
        // A level that is no number fails only now, with the main window
        // open and its menus as designed.
        if (!maintenance) {
            bool ok = false;
            // A null UMLevel fails as null, and a value that is not a number fails as a type
            // mismatch. A number outside the 16-bit range also fails as a type mismatch; for
            // example, 40000 passes toInt but fails the range test. In every failing case
            // AplicaNivelUsuario is not reached.
            level = levelValue.isNull() ? 0 : levelValue.toInt(&ok);
            if (levelValue.isNull())
                throw DbError(QStringLiteral("Uso no válido de Null"));
            if (!ok || level < -32768 || level > 32767)
                throw DbError(QStringLiteral("No coinciden los tipos"));
        }
        AplicaNivelUsuario(level);
    } catch (const DbError& e) {
        // Any database error of the try, including the level errors above, is shown as a message.
        // The login window stays open only if it had not been closed yet.
        MsgBox(e.description());
    }
}
