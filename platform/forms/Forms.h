#pragma once
#include <QColor>
#include <QString>

class QWidget;
class QStatusBar;

// Sizes and positions are given in twips (1/1440 inch), as the windows of
// the program were designed.
int twipsToPixels(int twips);

// Places a window centred across and 750 twips above the vertical centre of
// the area it lives in (the main window's client area for a child window,
// the screen otherwise).
void placeWindow(QWidget* w);

// Browse/edit switch by control tag: controls tagged "AE" are enabled only
// in edit mode, those tagged "IE" only in browse mode. A control's tag is
// its dynamic property "tag".
void setTag(QWidget* control, const QString& tag);
void setEditMode(QWidget* form, bool edit);

// A field that writes a hint into a status bar while it has the focus.
void setFocusHint(QWidget* field, QStatusBar* bar, const QString& hint);

// Colours the windows use, from the old BGR values.
QColor bgrColor(unsigned value);
