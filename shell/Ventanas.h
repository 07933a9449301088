#pragma once

// Puts every child window built into this program into the window registry
// under the name the menus and other windows ask for. Runs once.
void registerWindows();
