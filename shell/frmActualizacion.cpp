/*
 * Modal dialog that shows a database upgrade running in ActualizacionEnHilo and lets the user ask
 * it to stop. A timer polls a_.estado() every kRefrescoMs: refresca writes the stage, drives the
 * bar from lines counted, from a PostgreSQL rewrite sampled on the separate observador_ connection
 * at most once every kObservacionMs, or as a moving bar, and accepts the dialog once the upgrade
 * has ended. Stopping goes through preguntaSiDetener alone, reached from the button, the close box
 * and reject; it marks the question open, asks Yes or No, and passes the answer on, while refresca
 * closes the question box when the upgrade stops waiting or ends.
 */
#include "frmActualizacion.h"

#include "ActualizacionEnHilo.h"
#include "platform/db/DbError.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// How often the window shows what the upgrade has told, and how often it
// looks at a PostgreSQL rewrite from its own connection.
constexpr int kRefrescoMs = 200;
// Limits the queries made on observador_ to one a second, however often the window redraws.
constexpr int kObservacionMs = 1000;

// What the window says of the database it upgrades.
QString aviso(Schema::Base base)
{
    // Only the database's name changes between the bitácora and the accounts database.
    return QStringLiteral("Se está actualizando la base de datos %1 para esta versión del programa. En un libro "
                          "grande puede tardar varios minutos. No cierre el programa mientras tanto: si se "
                          "interrumpe no se pierde nada, pero la actualización empieza de nuevo la próxima vez que "
                          "se inicie.")
        .arg(base == Schema::Base::Bitacora ? QStringLiteral("de la bitácora") : QStringLiteral("de contabilidad"));
}
const QString kPregunta = QStringLiteral(
    "¿Detener la actualización de la base de datos? No se cambiará nada y el programa terminará; la actualización "
    "empezará de nuevo la próxima vez que lo inicie.");
// The waiting time shown is the upgrade's own kSegundosSinRespuesta, so the text follows that
// constant.
const QString kRetenida = QStringLiteral("La actualización está hecha. Se guardará cuando responda la pregunta; si "
                                         "no la responde, se guardará de todos modos en %1 s.")
                              .arg(ActualizacionEnHilo::kSegundosSinRespuesta);
const QString kDeteniendo = QStringLiteral("Deteniendo la actualización; no se cambiará nada…");
const QString kTablasEnUso = QStringLiteral(
    "Esperando a que otras estaciones de trabajo dejen de usar las tablas del libro (pueden tener abierto el "
    "programa anterior)…");

// The lines of a table, as the window writes their count ("3,000,000 líneas").
QString lineas(qint64 n) { return QLocale(QLocale::English).toString(n) + QStringLiteral(" líneas"); }
} // namespace

frmActualizacion::frmActualizacion(ActualizacionEnHilo& actualizacion, Connection& observador, QWidget* parent)
    : QDialog(parent), a_(actualizacion), observador_(observador)
{
    setObjectName(QStringLiteral("frmActualizacion"));
    setWindowTitle(QStringLiteral("Actualización de la base de datos"));
    setWindowIcon(programIcon());
    setFormBackground(this);
    setModal(true);

    lblAviso = new QLabel(aviso(a_.base()), this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setWordWrap(true);
    lblAviso->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lblEtapa = new QLabel(this);
    lblEtapa->setObjectName(QStringLiteral("lblEtapa"));
    lblEtapa->setWordWrap(true);
    // Three lines of room up front keep the dialog from changing height as stage texts of
    // different lengths come and go.
    lblEtapa->setMinimumHeight(lblEtapa->fontMetrics().lineSpacing() * 3);
    lblEtapa->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setTextVisible(true);
    lblTiempo = new QLabel(this);
    lblTiempo->setObjectName(QStringLiteral("lblTiempo"));
    cmdDetener = new QPushButton(QStringLiteral("Detener"), this);
    cmdDetener->setObjectName(QStringLiteral("cmdDetener"));
    // Without this, Enter in the dialog would press Detener.
    cmdDetener->setAutoDefault(false);
    connect(cmdDetener, &QPushButton::clicked, this, &frmActualizacion::preguntaSiDetener);

    auto* botones = new QHBoxLayout;
    botones->addWidget(lblTiempo, 1);
    botones->addWidget(cmdDetener);
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(18, 18, 18, 14);
    todo->setSpacing(12);
    todo->addWidget(lblAviso);
    todo->addWidget(lblEtapa);
    todo->addWidget(barra);
    todo->addLayout(botones);
    setFixedWidth(560);

    // The elapsed time counts from the dialog's construction, and refresca runs once at once so
    // the window has its texts before the first tick.
    desde_.start();
    connect(&reloj_, &QTimer::timeout, this, &frmActualizacion::refresca);
    reloj_.start(kRefrescoMs);
    refresca();
}

QString frmActualizacion::duracion(qint64 ms)
{
    // Rounded to the nearest second: 59500 ms gives 60 s, shown as "1 min 00 s".
    const qint64 s = (ms + 500) / 1000;
    if (s < 60)
        return QStringLiteral("%1 s").arg(s);
    if (s < 3600)
        return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    // Past an hour seconds are dropped: 3725000 ms gives "1 h 02 min".
    return QStringLiteral("%1 h %2 min").arg(s / 3600).arg((s % 3600) / 60, 2, 10, QLatin1Char('0'));
}

void frmActualizacion::refresca()
{
    const ActualizacionEnHilo::Estado e = a_.estado();
    // The upgrade went on to its commit while the question was open, or
    // ended however it ended (upgraded, found upgraded, failed): the answer
    // no longer matters, and the question goes.
    if (preguntando_ && (e.sinRespuesta || e.terminada) && !preguntaCerrada_) {
        // Set first so closeOpen runs only once per question, though refresca keeps ticking while
        // the box is open.
        preguntaCerrada_ = true;
        messageBoxes().closeOpen();
    }
    if (e.terminada) {
        // While preguntaSiDetener is still inside MsgBox the dialog is not accepted; its own call
        // to refresca after the box closes does it.
        if (!preguntando_)
            accept();
        return;
    }
    // A cancel that reached the server before the statement did is asked
    // for again.
    if (e.deteniendo)
        a_.detiene();
    const Schema::Avance& av = e.avance;
    QString etapa = av.etapa.isEmpty() ? QStringLiteral("Preparando la actualización…") : av.etapa;
    // -1 selects the moving bar below; any value from 0 to 1000 is a fixed bar in tenths of a
    // percent.
    int milesimas = -1;   // a moving bar: nothing counted
    const Schema::Avance::Reescritura& r = av.reescritura;
    if (e.deteniendo) {
        etapa = kDeteniendo;
    } else if (e.retenida) {
        etapa = kRetenida;
    } else if (av.fase == Schema::Avance::Fase::Trabajo && av.total > 0) {
        // std::min caps the bar at full: 250 of 1000 lines gives 250, shown as "25 %", and 1500 of
        // 1000 gives 1000.
        milesimas = int(1000 * std::min(av.hechas, av.total) / av.total);
    } else if (av.fase == Schema::Avance::Fase::Trabajo && r.backend != 0) {
        // A different server process or starting size means another rewrite, so the last sample
        // and its timer are dropped and an old fraction is never shown for it.
        if (observadoDe_ != r.backend || observadoDesde_ != r.bytesAntes) {
            observadoDe_ = r.backend;
            observadoDesde_ = r.bytesAntes;
            vista_ = {};
            observado_.invalidate();
        }
        // Between samples the last vista_ is reused.
        if (!observado_.isValid() || observado_.hasExpired(kObservacionMs)) {
            try {
                vista_ = Schema::observa(observador_, r);
            } catch (const DbError&) {
                // Only the bar stays where it was: the upgrade itself goes on.
            }
            // Restarted after a failed query too, so a failing connection is tried at most once
            // per kObservacionMs.
            observado_.start();
        }
        // A fraction of 0.42 gives 420, shown as "42 %".
        milesimas = int(vista_.fraccion * 1000);
        if (vista_.bloqueada)
            etapa = kTablasEnUso;
    }
    lblEtapa->setText(etapa);
    if (milesimas < 0) {
        // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a value.
        barra->setRange(0, 0);
    } else {
        barra->setRange(0, 1000);
        barra->setValue(milesimas);
        // The percent is truncated: 999 shows as "99 %", never "100 %" before the end.
        barra->setFormat(QStringLiteral("%1 %").arg(milesimas / 10));
    }
    QString tiempo = QStringLiteral("Tiempo transcurrido: ") + duracion(desde_.elapsed());
    // An exact count of lines when the upgrade counts them; during a sampled rewrite the number
    // comes from the rewrite and is shown as "unas", approximate.
    if (av.fase == Schema::Avance::Fase::Trabajo && av.total > 0)
        tiempo += QStringLiteral(" · ") + lineas(av.total);
    else if (av.fase == Schema::Avance::Fase::Trabajo && r.lineas > 0)
        tiempo += QStringLiteral(" · unas ") + lineas(r.lineas);
    lblTiempo->setText(tiempo);
    // Once stopping or once in the Guardado phase the button is off, matching the checks
    // preguntaSiDetener makes.
    cmdDetener->setEnabled(!e.deteniendo && av.fase != Schema::Avance::Fase::Guardado);
}

void frmActualizacion::preguntaSiDetener()
{
    const ActualizacionEnHilo::Estado e = a_.estado();
    // preguntando_ keeps a second click or close from stacking another question while the first
    // box is open and the timer keeps ticking.
    if (preguntando_ || e.terminada || e.deteniendo || e.avance.fase == Schema::Avance::Fase::Guardado)
        return;
    preguntando_ = true;
    preguntaCerrada_ = false;
    // The upgrade is told a question is open before it is shown, and gets the answer only after
    // the box closes; Yes means stop.
    a_.pregunta();
    a_.responde(MsgBox(kPregunta, MsgButtons::YesNo, MsgIcon::Question, applicationTitle(), MsgDefault::Second) ==
                MsgResult::Yes);
    preguntando_ = false;
    // Called at once so an upgrade that ended while the question was open closes the dialog
    // without waiting for the next tick.
    refresca();
}

void frmActualizacion::closeEvent(QCloseEvent* e)
{
    // The title bar's button never ends the upgrade unasked.
    e->ignore();
    preguntaSiDetener();
}

// QDialog calls reject on Escape, so Escape also asks instead of closing.
void frmActualizacion::reject() { preguntaSiDetener(); }
