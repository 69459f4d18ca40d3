#include "ErrorBox.h"

#include "Dialogs.h"
#include "QtText.h"

#include <QGuiApplication>

void ShowErrorBox(const std::string& message) {
    Dialogs().ShowMessageBox(
        {message, ToStd(QGuiApplication::applicationDisplayName()), TMsgIcon::miError, {}, mbOK});
}
