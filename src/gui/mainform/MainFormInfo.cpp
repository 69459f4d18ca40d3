// The main window's entry to the file information window.
#include "UnitMain.h"
#include "gui/diagnostics/UnitInfo.h"

void TMainForm::SetFileInfoForm(TFileInfoForm* form) {
    FFileInfoForm = form;
    if (form)
        form->SetOwnerWindow(this);
}

// An open window only comes to the front: it reads the new file the next time it opens.
void TMainForm::InfoBtnClick() {
    const int row = FirstSelectedRow();
    if (row < 0 || !FFileInfoForm)
        return;
    FFileInfoForm->SetFileName(FilePath(row));
    FFileInfoForm->show();
    FFileInfoForm->raise();
    FFileInfoForm->activateWindow();
}
