// Program entry: the login window, then the main window's event loop.

#include "app/AnaForm.h"
#include "app/Application.h"
#include "app/giris.h"

int main(int argc, char *argv[])
{
    ZiyaretciApplication app(argc, argv);
    {
        TFrm_Giris login;
        login.exec();
    }
    // Without a main window the login was cancelled and the program ends.
    if (!FRMANAFORM)
        return 0;
    return app.exec();
}
