/*
 * Installs the Qt-backed dialogs and launcher only where none is installed yet, and shows
 * exceptions that escape event delivery in an error box.
 */
#include "Application.h"

#include "ErrorBox.h"
#include "QtSkins.h"

#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    RememberDesktopLook();
    if (!HasDialogs())
        SetDialogs(&FQtDialogs);
    if (!HasLauncher())
        SetLauncher(&FQtLauncher);
}

TApplication::~TApplication() {
    // Only the ones this object installed are cleared, since its members die with it.
    if (HasDialogs() && &Dialogs() == &FQtDialogs)
        SetDialogs(nullptr);
    if (HasLauncher() && &Launcher() == &FQtLauncher)
        SetLauncher(nullptr);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
    } catch (...) {
        ShowErrorBox("Unknown error.");
    }
    // An event that threw counts as not handled.
    return false;
}
