// Program entry: the application's run (see app/Application.h).

#include "app/Application.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    return app.run();
}
