#include "app/Startup.h"
#include "app/globals.h"
#include "platform/Application.h"
#include "platform/QtText.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    SetProgramFolder(ToStd(QCoreApplication::applicationDirPath()));
    return RunStartup();
}
