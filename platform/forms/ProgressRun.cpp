/*
 * Builds an application-modal progress dialog in the constructor and drives it through step, which
 * the work calls between its units. dialog_ is a QPointer, so once the dialog is deleted elsewhere
 * every method treats the run as canceled.
 */
#include "ProgressRun.h"

#include "EsperaEnDialogo.h"

#include <QProgressBar>
#include <QProgressDialog>

ProgressRun::ProgressRun(QWidget* parent)
    : dialog_(new QProgressDialog(parent)), atWork_(parent, dialog_.data())
{
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(1000);
    dialog_->setAutoClose(false);
    // Reaching the maximum of one stage neither hides nor resets the dialog, so later stages still
    // report in it.
    dialog_->setAutoReset(false);
    dialog_->setCancelButtonText(QStringLiteral("Cancelar"));
    dialog_->setWindowTitle(QStringLiteral("Procesando"));
    // Its own bar, so that the count reads "n de N" rather than a percentage.
    auto* bar = new QProgressBar(dialog_);
    bar->setFormat(QStringLiteral("%v de %m"));
    bar->setTextVisible(true);
    dialog_->setBar(bar);
    dialog_->setValue(0);
}

ProgressRun::~ProgressRun()
{
    // espera_ is built from *dialog_, so it goes before the dialog is deleted.
    espera_.reset();
    delete dialog_.data();
}

void ProgressRun::esperaAlServidor()
{
    if (dialog_ && !espera_)
        espera_ = std::make_unique<EsperaEnDialogo>(*dialog_, atWork_);
}

bool ProgressRun::step(const QString& stage, int done, int total)
{
    if (!dialog_)
        return false;
    if (dialog_->wasCanceled())
        return false;
    if (stage != stage_) {
        stage_ = stage;
        dialog_->setLabelText(stage);
    }
    if (dialog_->maximum() != total)
        dialog_->setMaximum(total < 1 ? 1 : total);
    dialog_->setValue(done);
    return !dialog_->wasCanceled();
}

bool ProgressRun::canceled() const { return !dialog_ || dialog_->wasCanceled(); }

QProgressDialog* ProgressRun::dialog() const { return dialog_.data(); }
