#pragma once
// What a window does once its save has stood: it shows what was saved, read
// back from the database (the record as now stored, the list, the grid).
// When that read fails (most often the server going down just after the
// commit, which leaves the next statement no server to open a connection
// on), the user reads that the save stood and why it is not shown, never the
// read's failure alone, which reads as a save that failed and invites making
// it again. The save is then kept as one whose outcome is unknown
// (GrabacionIncierta::sinMostrar): a window still holding the record typed
// looks for it at its next save instead of storing it twice.
#include <QString>
#include <functional>

class Connection;
class GrabacionIncierta;

// True when `muestra` ran through; false once its DbError has been told so
// (`incierta` may be null).
bool MuestraGrabado(GrabacionIncierta* incierta, const QString& quedoGrabado, const std::function<void()>& muestra);

// Before a save: the earlier one through `incierta` whose outcome was
// unknown is looked for first (GrabacionIncierta::busca). Found, `muestra`
// shows it as a save that stood does (MuestraGrabado inside, its answer
// given), and when it could the user reads `quedoGrabado`. True when nothing
// is to be saved now: found, or the look itself failed (said so).
bool HalladoGrabado(GrabacionIncierta& incierta, Connection& con, const QString& quedoGrabado,
                    const std::function<bool()>& muestra);
