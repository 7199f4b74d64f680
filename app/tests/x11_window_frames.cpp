// What the window manager is told about the windows that have no border
// icons, read back from the X server as a manager reads it.

#include "app/giris.h"
#include "platform/ScriptedPrompter.h"
#include "widgets/forms/ModalForm.h"

#include <QGuiApplication>
#include <QtTest>

#include <X11/Xlib.h>

namespace {

// _MOTIF_WM_HINTS as five numbers (flags, functions, decorations, ...); empty
// when the window carries none.
QVector<long> motifHints(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11->display();
    XSync(display, False);
    const Atom property = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    QVector<long> hints;
    if (XGetWindowProperty(display, Window(window->winId()), property, 0, 5, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success && data) {
        const auto *values = reinterpret_cast<const long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            hints.append(values[i]);
        XFree(data);
    }
    return hints;
}

// The bits of _MOTIF_WM_HINTS.
enum : long {
    FlagFunctions = 1, FlagDecorations = 2,
    FuncAll = 1, FuncResize = 2, FuncMove = 4, FuncMinimize = 8, FuncMaximize = 16, FuncClose = 32,
    DecorAll = 1, DecorBorder = 2, DecorResize = 4, DecorTitle = 8, DecorMenu = 16, DecorMinimize = 32,
    DecorMaximize = 64,
};

}  // namespace

class TestWindowFrames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    // A title bar only: moving is the one function offered; no menu, no
    // minimise, maximise or close.
    void titleBarOnly()
    {
        ui::ScriptedPrompter prompter;   // the login finds no catalogue here
        TFrm_Giris login;
        widgets::ModalForm definition(QStringLiteral("Frm_Departman"), QStringLiteral("DepartmanTanımları"), nullptr);
        for (QWidget *window : {static_cast<QWidget *>(&login), static_cast<QWidget *>(&definition)}) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            const QVector<long> hints = motifHints(window);
            QCOMPARE(hints.size(), 5);
            QCOMPARE(hints[0] & (FlagFunctions | FlagDecorations), FlagFunctions | FlagDecorations);
            QCOMPARE(hints[1], long(FuncMove));
            QCOMPARE(hints[2] & (DecorAll | DecorMenu | DecorMinimize | DecorMaximize | DecorResize), 0L);
            QVERIFY(hints[2] & DecorTitle);
            window->hide();
        }
    }
};

QTEST_MAIN(TestWindowFrames)
#include "x11_window_frames.moc"
