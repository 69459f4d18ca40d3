#pragma once

#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QWidget;
class TDialogs;

// The program's windows by object name, at the moment of the call.
std::map<QString, QWidget*> Windows();

// Start-up with a watchdog: a loop that should have ended by itself but has not after a few
// seconds is ended by closing the main window, so the test fails instead of hanging.
int RunStartupGuarded(TDialogs& dialogs,
                      const std::vector<std::string>& arguments = {"shelfshift"});

// Runs probe as the first thing of the message loop, then closes the main window.
int RunStartupAndClose(TDialogs& dialogs, std::function<void()> probe,
                       const std::vector<std::string>& arguments = {"shelfshift"});
