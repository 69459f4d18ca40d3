/*
 * Runs the program's start-up inside a test and makes sure it ends. A probe queued at zero delay
 * runs on the message loop's first turn and then closes MainForm. A five-second single-shot timer
 * closes MainForm if nothing else has.
 */
#include "StartupRun.h"

#include "app/Startup.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

std::map<QString, QWidget*> Windows() {
    std::map<QString, QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName().endsWith("Form"))
            windows[widget->objectName()] = widget;
    return windows;
}

int RunStartupGuarded(TDialogs& dialogs, const std::vector<std::string>& arguments) {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        // Indexing the returned map inserts a null entry when no MainForm exists, so a loop that
        // already closed it is left alone.
        if (QWidget* main = Windows()["MainForm"])
            main->close();
    });
    watchdog.start(5000);
    return RunStartup(dialogs, arguments);
}

int RunStartupAndClose(TDialogs& dialogs, std::function<void()> probe,
                       const std::vector<std::string>& arguments) {
    QObject context; // a probe that never ran must not run in a later test
    QTimer::singleShot(0, &context, [probe] {
        probe();
        if (QWidget* main = Windows()["MainForm"])
            main->close();
    });
    return RunStartupGuarded(dialogs, arguments);
}
