#include "EsperaSinPlazo.h"

namespace {
// Each thread its own: a worker's statements are never the window's.
thread_local EsperaSinPlazo* elActual = nullptr;
} // namespace

EsperaSinPlazo::EsperaSinPlazo(VentanaDeEspera& ventana) : ventana_(ventana), previo_(elActual)
{
    elActual = this;
}

EsperaSinPlazo::~EsperaSinPlazo() { elActual = previo_; }

EsperaSinPlazo* EsperaSinPlazo::actual() { return elActual; }
