// The main window's two entries to the logs; the lines themselves live in the log window.
#include "UnitMain.h"
#include "core/diagnostics/LogLines.h"
#include "gui/diagnostics/LogTimeStamp.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/platform/QtText.h"

#include <QStandardPaths>

void TMainForm::AddToLog(int id, const std::string& msg) {
    if (!IsLogKind(id))
        return;
    const auto kind = static_cast<TLogKind>(id);
    std::string line = LogLine(kind, CurrentLogTimeStamp(), msg);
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

void TMainForm::SaveToLog(int processId, const std::vector<std::string>& msgs,
                          const std::string& fileName) {
    if (FLogForm)
        FLogForm->AddLines(lkError, FittingLines(ErrorBlock(processId, fileName, msgs),
                                                 FLogForm->LineCount(lkError), kErrorLogLimit,
                                                 ConsoleFolder()));
}

// The whole output of each failed conversion is kept below the program's cache folder; empty
// when there is none (no home folder).
std::string TMainForm::ConsoleFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? std::string() : ToStd(cache) + "/conversion-output";
}
