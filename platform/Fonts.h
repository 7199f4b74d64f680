#pragma once
// The fonts the windows are laid out for.

namespace platform {

// The windows are laid out for Tahoma and Arial; where those fonts are
// missing, the metric-compatible Liberation Sans keeps captions inside their
// controls better than a wider default font would. Called once at start
// (and by tests that look at a window's layout).
void useStandInFonts();

}  // namespace platform
