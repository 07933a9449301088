#pragma once
#include <QColor>
#include <QRect>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;
class QStatusBar;

// Sizes and positions are given in twips (1/1440 inch), as the windows of
// the program were designed.
int twipsToPixels(int twips);
// A control's place given in twips (left, top, width, height), in pixels.
QRect twipsRect(int left, int top, int width, int height);
// The windows' background colour (&H00FFE7E3& unless given).
void setFormBackground(QWidget* w, unsigned bgr = 0x00FFE7E3);
// A child window as designed: its name, caption, fixed size in twips and
// the windows' background.
void setupChildWindow(QWidget* w, const QString& name, const QString& caption, int widthTwips, int heightTwips);
// A button placed in twips, tagged "AE" or "IE" when a tag is given.
class QPushButton;
QPushButton* addButton(QWidget* parent, const QString& name, const QString& text, const QRect& place,
                       const QString& tag = QString());

// The designs' dark bands: white text on dark grey (&H00515151& unless
// given). A title band is in Arial of the given size, not bold, centred; a
// band (a heading over a column or a total line) in the window's font made
// bold, centred unless told otherwise.
class QLabel;
QLabel* addTitleBand(QWidget* parent, const QString& text, const QRect& place, double points = 18);
QLabel* addBand(QWidget* parent, const QString& text, const QRect& place, Qt::Alignment align = Qt::AlignCenter,
                unsigned bgr = 0x00515151);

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

// Colours the windows use, given as the BGR numbers of their designs.
QColor bgrColor(unsigned value);

// The program's icon, drawn here: the main window, its child windows and the
// message boxes carry it instead of the toolkit's.
class QIcon;
QIcon programIcon();

class QComboBox;
class Recordset;

// Validation when a field is left: the check runs
// when the focus moves on by keyboard or mouse, never keeps the focus, and
// is skipped when the focus goes to a control whose property
// "causesValidation" is false (the "Cancelar" buttons).
void onLeave(QWidget* field, std::function<void()> validate);
void setCausesValidation(QWidget* control, bool causes);

// A combo whose items show one field and carry another (the bound value).
void fillDataCombo(QComboBox* combo, Recordset& rs, const QString& shownField, const QString& boundField);
QVariant boundValue(const QComboBox* combo);
// Selects the item with that bound value; none (-1) when there is none.
void setBoundValue(QComboBox* combo, const QVariant& value);

// The hourglass while something long runs.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A child window's activation: the main window calls the window's
// invokable "Form_Activate" each time it becomes the active child.
void notifyActivated(QWidget* window);
