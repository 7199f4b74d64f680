#pragma once
// Whether a window shows its captions whole, checked on the widgets as laid
// out (tests run with the program's stand-in fonts).

#include <QSize>
#include <QStringList>

class QWidget;

namespace testsupport {

// The shown labels, buttons and group boxes under `root` whose text their
// widget cannot show whole: a single-line text wider than the room inside
// the widget, a wrapping label whose words or lines do not fit, a button
// caption (with its icon) wider than the button less its margins. Each entry
// names the widget and the text.
QStringList clippedCaptions(const QWidget *root);

// The client panel of the main window on a 1366x768 screen (frame, toolbar
// and navigation bar taken off), where a list window is shown.
inline constexpr QSize kDeskPanel(1155, 690);
// The sizes a list window is tried at: columns "size" and "shownAtDesk"
// (every caption must be whole there), rows "design" (its designed size),
// "1366x768" and "1280x720" (the main window's panel on those screens).
void addListWindowSizes();

}  // namespace testsupport
