#pragma once
#include "platform/db/Money.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// The hand-back of the pick-up windows: the account picked in the lookup
// list waits in sCtaRetorno until a window takes it; frmActivo is the
// window registered to receive a pick at once.
struct RetornoSeleccionT {
    QString sCtaRetorno;
    Money cMontoRetorno;
    QString sRetorno;             // "Data" while an answer of the counterpart dialog waits
    QPointer<QWidget> frmActivo;
};

extern RetornoSeleccionT RetornoSeleccion;
