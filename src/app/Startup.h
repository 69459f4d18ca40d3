#pragma once

#include <string>
#include <vector>

class TDialogs;

// The program's run on the running QApplication: reads the branding, sets the application title
// and icon, creates the main, log, About and file information windows in that order, shows the
// main window and runs the message loop until it closes or termination is requested. Returns
// the exit code. A failure before the loop is shown in an "Application Error" box and written
// to standard error, and gives exit code 1. The dialogs are in use for the whole run.
// Files and folders named on the command line are taken in as a drop of them. When another
// start already owns the program's name on the session bus, they are handed to it instead, and
// this start ends with exit code 0 before it makes any window.
// arguments are the command line as bytes, the program's name first.
int RunStartup(TDialogs& dialogs, const std::vector<std::string>& arguments);
// The same with the command line as Qt has decoded it (a name that is not UTF-8 is lost); the
// program itself hands its own bytes (TProgramArguments).
int RunStartup(TDialogs& dialogs);
// The same with the dialogs installed at the time of the call.
int RunStartup();
