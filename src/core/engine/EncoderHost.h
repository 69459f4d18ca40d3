#pragma once

#include "LogKind.h"

#include <string>
#include <vector>

enum TRowState { rsConverting, rsDone, rsError, rsStopped };

// What a conversion worker needs of the window that shows the run.
class TEncoderHost {
public:
    virtual ~TEncoderHost() = default;
    // Appends a progress row reading "Converting" and shows it; returns its number.
    virtual int AddProgressRow(const std::string& caption) = 0;
    virtual void SetProgressRowState(int row, TRowState state) = 0;
    // The output folder of the run.
    virtual std::string OutputFolder() const = 0;
    // A new, empty folder inside the output folder where one conversion writes until it has
    // succeeded; throws std::system_error when it cannot be made.
    virtual std::string NewConversionFolder() = 0;
    // Where the whole console output of each failed conversion is kept.
    virtual std::string ConsoleFolder() const = 0;
    // Appends MSG to the log that ID names, one of TLogKind.
    virtual void AddToLog(int ID, const std::string& MSG) = 0;
    virtual void SaveToLog(int ProcessID, const std::vector<std::string>& MSGs,
                           const std::string& FileName) = 0;
    // One more command of the run has ended.
    virtual void UpdateProgress() = 0;
};
