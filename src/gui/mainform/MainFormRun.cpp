// What the run panel asks of the main window: the output folder, the logs of a new run.
#include "UnitMain.h"
#include "core/diagnostics/LogKind.h"
#include "core/util/Paths.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/platform/LineEditPath.h"

// The output folder as the user chose it, byte for byte (see TLineEditPath), "~" read as the
// home folder.
std::string TMainForm::OutputFolder() const {
    return ExpandHome(FOutFolder->Get(), qgetenv("HOME").toStdString());
}

void TMainForm::ClearRunLogs() {
    if (FLogForm) {
        FLogForm->ClearLog(lkCommand);
        FLogForm->ClearLog(lkError);
    }
}
