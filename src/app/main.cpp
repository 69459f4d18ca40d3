#include "Startup.h"
#include "core/branding/globals.h"
#include "core/platform/Dialogs.h"
#include "core/platform/SessionBusAddress.h"
#include "gui/platform/Application.h"
#include "gui/platform/CommandLine.h"
#include "gui/platform/FontWarmUp.h"
#include "gui/platform/QtText.h"

int main(int argc, char** argv) {
    // Before any thread and before the toolkit, which may ask for the session bus on its own.
    KeepSessionBusFromAutolaunching();
    TProgramArguments arguments(argc, argv);
    const TFontWarmUp fonts;
    TApplication app(arguments.QtCount(), argv);
    SetProgramFolder(ToStd(QCoreApplication::applicationDirPath()));
    return RunStartup(Dialogs(), arguments.Arguments(argv));
}
