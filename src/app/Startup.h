#pragma once

class TDialogs;

// The program's run on the running QApplication: reads the branding, sets the application title
// and icon, creates the main, log, About and file information windows in that order, shows the
// main window and runs the message loop until it closes or termination is requested. Returns
// the exit code. A failure before the loop is shown in an "Application Error" box and written
// to standard error, and gives exit code 1. The dialogs are in use for the whole run.
int RunStartup(TDialogs& dialogs);
// The same with the dialogs installed at the time of the call.
int RunStartup();
