#include "platform/WindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QWidget>

#include "platform/X11Display.h"

#ifdef ZT_USE_X11
#include <X11/Xatom.h>
#endif

namespace platform {

namespace {

#ifdef ZT_USE_X11
// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr long MwmHintsFunctions = 1L << 0;
constexpr long MwmHintsDecorations = 1L << 1;
constexpr long MwmFuncMove = 1L << 2;
constexpr long MwmDecorBorder = 1L << 1;
constexpr long MwmDecorTitle = 1L << 3;

void writeTitleBarOnlyHints(QWidget *window)
{
    Display *display = x11Display();
    if (!display)
        return;
    const long hints[5] = {MwmHintsFunctions | MwmHintsDecorations, MwmFuncMove, MwmDecorBorder | MwmDecorTitle, 0,
                           0};
    const Atom property = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, Window(window->winId()), property, property, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(hints), 5);
    XFlush(display);
}
#endif

// Writes the hints when the window is shown: the native window exists by
// then and is not mapped yet, so the manager reads them as it takes the window.
class TitleBarOnly : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
#ifdef ZT_USE_X11
        if (event->type() == QEvent::Show)
            writeTitleBarOnlyHints(static_cast<QWidget *>(watched));
#else
        Q_UNUSED(watched);
        Q_UNUSED(event);
#endif
        return false;
    }
};

}  // namespace

void requestTitleBarOnly(QWidget *window)
{
    window->setWindowFlags((window->windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint
                           | Qt::WindowTitleHint);
    window->installEventFilter(new TitleBarOnly(window));
}

int titleBarWidth(const QString &caption)
{
    QFont font = QApplication::font();
    font.setBold(true);
    // Window icon and three buttons at about 24 pixels each, the gaps
    // between them and the frame's borders.
    constexpr int managerRoom = 4 * 24 + 48;
    return QFontMetrics(font).horizontalAdvance(caption) + managerRoom;
}

}  // namespace platform
