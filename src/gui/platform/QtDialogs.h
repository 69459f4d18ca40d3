/*
 * Declares the Qt-backed implementation of the program's dialog interface; each of its four
 * overrides opens one modal window and returns what the user chose.
 */
#pragma once

#include "core/platform/Dialogs.h"

// The dialogs as real modal Qt windows.
class TQtDialogs : public TDialogs {
public:
    TMsgButton ShowMessageBox(const TMessage& message) override;
    std::vector<std::string> GetOpenFileNames(const std::string& startFolder,
                                              const std::string& filter) override;
    std::optional<std::string> GetExistingDirectory(const std::string& startFolder) override;
    std::optional<std::string> GetSaveFileName(const std::string& startPath,
                                               const std::string& filter) override;
};
