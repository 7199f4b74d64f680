#pragma once
// What the program asks of the window manager for its windows' frames.

#include <QString>

class QWidget;

namespace platform {

// A title bar and a border only: no system menu, no minimise, maximise or
// close button, and moving as the only thing the manager offers. Qt's own
// flags (Qt::CustomizeWindowHint | Qt::WindowTitleHint) are set here; on X11
// the manager is also told plainly through _MOTIF_WM_HINTS each time the
// window is shown, as Qt leaves the window's functions open there and
// managers then draw every button. Managers that draw a close box anyway
// (some always do) deliver a close request, which the window handles.
// Call before the window is first shown.
void requestTitleBarOnly(QWidget *window);

// The width a window needs for its title bar to show `caption` whole: the
// caption in a bold title font, plus the room managers take for the window
// icon and up to three buttons.
int titleBarWidth(const QString &caption);

}  // namespace platform
