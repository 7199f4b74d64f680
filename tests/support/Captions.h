#pragma once
// Whether a window shows its captions whole, checked on the widgets as laid
// out (tests run with the program's stand-in fonts).

#include <QStringList>

class QWidget;

namespace testsupport {

// The shown labels, buttons and group boxes under `root` whose text their
// widget cannot show whole: a single-line text wider than the room inside
// the widget, a wrapping label whose words or lines do not fit, a button
// caption (with its icon) wider than the button less its margins. Each entry
// names the widget and the text.
QStringList clippedCaptions(const QWidget *root);

}  // namespace testsupport
