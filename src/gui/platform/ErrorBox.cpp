/*
 * Shows the message through the installed dialogs, with only an OK button.
 */
#include "ErrorBox.h"

#include "ApplicationTitle.h"
#include "QtText.h"
#include "core/platform/Dialogs.h"

void ShowErrorBox(const std::string& message) {
    Dialogs().ShowMessageBox({message, ToStd(ApplicationTitle()), TMsgIcon::miError, {}, mbOK});
}
