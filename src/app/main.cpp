#include "Startup.h"
#include "core/branding/globals.h"
#include "gui/platform/Application.h"
#include "gui/platform/FontWarmUp.h"
#include "gui/platform/QtText.h"

int main(int argc, char** argv) {
    const TFontWarmUp fonts;
    TApplication app(argc, argv);
    SetProgramFolder(ToStd(QCoreApplication::applicationDirPath()));
    return RunStartup();
}
