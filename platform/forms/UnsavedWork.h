#pragma once
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

class QAbstractItemView;
class QTableWidget;
class QWidget;

// A window that can hold work the user typed and has not saved (an entry
// being typed or modified, a count not yet stored, a grid typed into) says
// so here: the main window asks its windows before the module closes over
// that work.
class UnsavedWork {
public:
    // True while closing the window would lose what the user typed.
    virtual bool hasUnsavedWork() const = 0;

protected:
    ~UnsavedWork() = default;
};

// How a question names a window: its caption without the dots and colons
// that frame some of them.
QString unsavedWorkName(const QWidget* window);

// The question asked before the work typed and not saved in the windows
// named is dropped: "Hay datos sin guardar en: <windows>.\n\nSi <siHace> se
// perderán. ¿Desea <deseaHacer> de todos modos?", titled "Cuidado..!" and
// opening on "No". True only when the user chose "Sí".
bool confirmDiscard(const QStringList& windows, const QString& siHace, const QString& deseaHacer);

// Before a window's own button drops what the window holds: true when it
// holds no work typed and not saved, or when the user chose to drop it (the
// question above, naming the window). A window that is no UnsavedWork drops
// nothing.
bool confirmDropWork(const QWidget* window, const QString& siHace, const QString& deseaHacer);
// The same before a window closes ("Si cierra la ventana …").
bool confirmCloseWindow(const QWidget* window);

// What some fields held at one moment (the text of text boxes and lists, the
// state of check and option buttons), to tell later whether anything was
// typed since.
class FieldsAsLoaded {
public:
    void take(const QList<QWidget*>& fields);
    bool changed() const;

private:
    QList<QPointer<QWidget>> fields_;
    QStringList values_;
};

// The rows an editable grid (its column 0 holds a stored row's key) showed
// when it was loaded or saved, by key. It has changed when a row with a key
// shows other texts than it was loaded with, when a row without a key holds
// any text, or while a cell is being typed into. A row taken out of the grid
// (its item deleted) is no change.
class GridAsLoaded {
public:
    void take(const QTableWidget* grid);
    bool changed(const QTableWidget* grid) const;

private:
    QHash<QString, QStringList> rows_;
};

// Whether a cell editor is open in the view holding a text other than its
// cell's (typed, not yet handed to the cell).
bool cellBeingTyped(const QAbstractItemView* view);
