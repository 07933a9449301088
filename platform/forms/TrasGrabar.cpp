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

bool HalladoGrabado(GrabacionIncierta& incierta, Connection& con, const QString& quedoGrabado,
                    const std::function<bool()>& muestra)
{
    try {
        if (!incierta.busca(con))
            return false;
    } catch (const DbError& e) {
        // Not known yet: still pending for the next save.
        MsgBox(e.description());
        return true;
    }
    if (muestra())
        MsgBox(quedoGrabado);
    return true;
}
