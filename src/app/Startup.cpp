#include "Startup.h"

#include "core/branding/Branding.h"
#include "core/branding/BrandingFile.h"
#include "core/branding/Skins.h"
#include "core/branding/globals.h"
#include "core/platform/Dialogs.h"
#include "gui/branding/AppIcon.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"
#include "gui/platform/ApplicationTitle.h"
#include "gui/platform/BusyCursor.h"
#include "gui/platform/CommandLine.h"
#include "gui/platform/DesktopEntry.h"
#include "gui/platform/InstanceBus.h"
#include "gui/platform/MessageLoop.h"
#include "gui/platform/QtSkins.h"
#include "gui/platform/QtText.h"
#include "gui/platform/TerminationSignals.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <iostream>
#include <memory>

namespace {

// Declared in creation order, so that they are destroyed the other way round.
struct TAppWindows {
    std::unique_ptr<TMainForm> MainForm;
    std::unique_ptr<TLogForm> LogForm;
};

// The About and file information windows are not needed for the first picture: the main window
// makes each when it is first asked for.
void CreateWindows(TAppWindows& windows, const TBranding& branding) {
    windows.MainForm = std::make_unique<TMainForm>(branding);
    windows.LogForm = std::make_unique<TLogForm>();
    windows.MainForm->SetLogForm(windows.LogForm.get());
}

// Standard error as well as the box: on a machine without a desktop the box is never seen.
// Returns the exit code of a failed start.
int ReportStartupFailure(TDialogs& dialogs, const std::string& message) {
    DiscardTerminationRequest();
    std::cerr << message << std::endl;
    dialogs.ShowMessageBox({message, "Application Error", TMsgIcon::miError, {}, mbOK});
    return 1;
}

} // namespace

int RunStartup(TDialogs& dialogs, const std::vector<std::string>& arguments) {
    const TDialogsOverride useDialogs(dialogs);
    // The main window alone decides the end; the other windows and message boxes, also those
    // shown before the loop runs, do not.
    QApplication::setQuitOnLastWindowClosed(false);
    // The window and the taskbar progress name the same launcher.
    QApplication::setDesktopFileName(DesktopEntryName);
    // A later start hands its files to the window that is open and ends there.
    const std::vector<std::string> paths = CommandLinePaths(arguments);
    TInstanceBus instance(QDBusConnection::sessionBus());
    if (instance.HandOver(paths))
        return 0;
    InstallBusyCursorHook();
    ApplySkin(std::string(DefaultSkinName));
    TAppWindows windows;
    try {
        const TBranding branding = ReadBranding(GetConfigFileName());
        SetApplicationTitle(ToQt(branding.Title));
        QApplication::setWindowIcon(LoadApplicationIcon(ProgramFolder()));
        CreateWindows(windows, branding);
    } catch (const std::exception& e) {
        return ReportStartupFailure(dialogs, e.what());
    } catch (...) {
        return ReportStartupFailure(dialogs, "Unknown error.");
    }
    QObject::connect(windows.MainForm.get(), &TMainForm::Closed, qApp, &QCoreApplication::quit);
    TMainForm& mainForm = *windows.MainForm;
    instance.Serve(
        [&mainForm](const std::vector<std::string>& names) { mainForm.OpenPaths(names); });
    // A closing window may wait on a box for long; files handed to it then would be lost.
    QObject::connect(&mainForm, &TMainForm::Closing, &instance, &TInstanceBus::Withdraw);
    // Asked to end by a signal, the program ends as when its window is closed, without a box.
    const TTerminationSignals endOnSignal([&mainForm](int) { mainForm.CloseOnSignal(); });
    windows.MainForm->show();
    // Named on the command line: taken in as a drop once the window is up.
    if (!paths.empty())
        QTimer::singleShot(0, &mainForm, [&mainForm, paths] { mainForm.OpenPaths(paths); });
    return RunMessageLoop();
}

int RunStartup(TDialogs& dialogs) {
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments())
        arguments.push_back(QFile::encodeName(argument).toStdString());
    return RunStartup(dialogs, arguments);
}

int RunStartup() {
    return RunStartup(Dialogs());
}
