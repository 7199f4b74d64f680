// Program entry: title, the login window, then the main window's event loop.

#include "app/AnaForm.h"
#include "app/Areas.h"
#include "app/giris.h"
#include "platform/Fonts.h"
#include "platform/Messages.h"
#include "widgets/icons/Icons.h"

#include <QApplication>

namespace {

// Anything a handler lets escape reaches the general error box; the program goes on.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            ui::showError(error);
        } catch (...) {
            ui::showError(QStringLiteral("Bilinmeyen hata"));
        }
        return false;
    }
};

}  // namespace

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    ui::setApplicationTitle(QStringLiteral("NUVRA Ziyaretçi Takip 1.0.3"));
    // The same picture as the desktop menu's entry.
    app.setWindowIcon(widgets::icon(QStringLiteral("program"), 48));
    ui::installTurkishTranslations(app);
    platform::useStandInFonts();
    areas::registerAllAreas();

    {
        TFrm_Giris login;
        login.exec();
    }
    // Without a main window the login was cancelled and the program ends.
    if (!FRMANAFORM)
        return 0;
    return app.exec();
}
