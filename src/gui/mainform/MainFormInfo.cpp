// The main window's entry to the file information window.
#include "UnitMain.h"
#include "gui/diagnostics/UnitInfo.h"

TFileInfoForm& TMainForm::FileInfoForm() {
    if (!FFileInfoForm) {
        FFileInfoForm = std::make_unique<TFileInfoForm>();
        FFileInfoForm->SetOwnerWindow(this);
    }
    return *FFileInfoForm;
}

// An open window only comes to the front: it reads the new file the next time it opens.
void TMainForm::InfoBtnClick() {
    const int row = FirstSelectedRow();
    if (row >= 0)
        ShowFileInfo(FilePath(row));
}

void TMainForm::ShowFileInfo(const std::string& path) {
    TFileInfoForm& form = FileInfoForm();
    form.SetFileName(path);
    form.show();
    form.raise();
    form.activateWindow();
}
