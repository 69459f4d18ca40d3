#include "ErrorBox.h"

#include "QtText.h"
#include "core/platform/Dialogs.h"

#include <QGuiApplication>

void ShowErrorBox(const std::string& message) {
    Dialogs().ShowMessageBox(
        {message, ToStd(QGuiApplication::applicationDisplayName()), TMsgIcon::miError, {}, mbOK});
}
