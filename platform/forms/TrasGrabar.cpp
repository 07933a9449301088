#include "TrasGrabar.h"

#include "MessageBox.h"
#include "platform/db/GrabacionIncierta.h"

bool MuestraGrabado(GrabacionIncierta* incierta, const QString& quedoGrabado, const std::function<void()>& muestra)
{
    try {
        muestra();
        return true;
    } catch (const DbError& e) {
        if (incierta)
            incierta->sinMostrar();
        MsgBox(GrabadoSinReleer(quedoGrabado, e.description()));
        return false;
    }
}
