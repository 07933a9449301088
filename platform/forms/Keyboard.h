#pragma once

#include <functional>

class QAbstractItemView;
class QComboBox;
class QKeyEvent;

// The keys the program's users bring from their desktop, the same in every
// window.
namespace Keyboard {

// Enter on a focused command button (plain or with a picture) presses it,
// as Space does, in every window and message box of the application. And
// Alt+letter in a window of the main window's work area uses that window's
// own button (or labelled field) with the letter underlined before the main
// window's menus. And a click into an empty masked box (a date box) leaves
// its cursor at the first place, so that typing fills it from its start.
// Installed once; later calls do nothing.
void installHabits();

// A drop-down list chosen by typing the start of an item: each key adds to
// the letters typed since the list got the focus and selects the first item
// that begins with them; a key no item continues is refused with a beep, so
// the choice never jumps to another item and no key falls through to other
// boxes. Space is one more letter (the list opens with Alt+Down or F4, as
// before), Backspace takes the last letter back. A letter composed with a
// dead accent ("´" then "e") counts as the accented letter, whether the
// desktop composes it or the two keys arrive one after the other.
void typeToFind(QComboBox* combo);

// A key pressed on its own that only changes the next key (Shift, Control,
// Alt, AltGr, Meta, Caps Lock, Num Lock): typing has not happened yet.
bool onlyModifies(const QKeyEvent& key);

// A list whose row is chosen by a key going down in it: `choose` runs as
// the key arrives, before the list acts on it, so an arrow chooses the row
// selected before it and then moves on. Tab and Shift+Tab only take the
// focus through the list, and a key that only modifies the next one types
// nothing: neither chooses a row, so the record on screen stays as it is.
void chooseOnKeyDown(QAbstractItemView* list, std::function<void()> choose);

} // namespace Keyboard
