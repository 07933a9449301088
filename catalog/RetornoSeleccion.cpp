#include "RetornoSeleccion.h"

RetornoSeleccionT RetornoSeleccion;
