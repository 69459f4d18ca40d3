#include "Startup.h"
#include "core/branding/globals.h"
#include "core/platform/SessionBusAddress.h"
#include "gui/platform/Application.h"
#include "gui/platform/FontWarmUp.h"
#include "gui/platform/QtText.h"

int main(int argc, char** argv) {
    // Before any thread and before the toolkit, which may ask for the session bus on its own.
    KeepSessionBusFromAutolaunching();
    const TFontWarmUp fonts;
    TApplication app(argc, argv);
    SetProgramFolder(ToStd(QCoreApplication::applicationDirPath()));
    return RunStartup();
}
