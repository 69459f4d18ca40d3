#include "Application.h"

#include "QtText.h"

#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    if (!HasDialogs())
        SetDialogs(&FQtDialogs);
}

TApplication::~TApplication() {
    if (HasDialogs() && &Dialogs() == &FQtDialogs)
        SetDialogs(nullptr);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Unknown error.");
    }
    return false;
}

void TApplication::ShowException(const std::string& message) {
    Dialogs().ShowMessageBox(
        {message, ToStd(QApplication::applicationDisplayName()), TMsgIcon::miError, {}, mbOK});
}
