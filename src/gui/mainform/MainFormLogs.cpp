// The main window's two entries to the logs; the lines themselves live in the log window.
#include "UnitMain.h"
#include "core/diagnostics/LogLines.h"
#include "gui/diagnostics/LogTimeStamp.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/platform/QtText.h"

#include <QStandardPaths>

void TMainForm::AddToLog(int ID, const std::string& MSG) {
    if (!IsLogKind(ID))
        return;
    const auto kind = static_cast<TLogKind>(ID);
    std::string line = LogLine(kind, CurrentLogTimeStamp(), MSG);
    if (FLogForm)
        FLogForm->AddLine(kind, line);
    else
        FEarlyLogLines.emplace_back(kind, std::move(line));
}

void TMainForm::SetLogForm(TLogForm* form) {
    FLogForm = form;
    if (!form)
        return;
    form->SetOwnerWindow(this);
    for (const auto& [kind, line] : FEarlyLogLines)
        form->AddLine(kind, line);
    FEarlyLogLines.clear();
}

void TMainForm::SaveToLog(int ProcessID, const std::vector<std::string>& MSGs,
                          const std::string& FileName) {
    if (FLogForm)
        FLogForm->AddLines(lkError, FittingLines(ErrorBlock(ProcessID, FileName, MSGs),
                                                 FLogForm->LineCount(lkError), kErrorLogLimit,
                                                 ConsoleFolder()));
}

// The whole output of each failed conversion is kept below the program's cache folder; empty
// when there is none (no home folder).
std::string TMainForm::ConsoleFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? std::string() : ToStd(cache) + "/conversion-output";
}
