#pragma once

#include "core/platform/Dialogs.h"

#include <iostream>

// Answers the folder picker with one folder and every box with its first button, printing the
// box so that a benchmark never waits on a window.
class TBenchDialogs : public TDialogs {
public:
    explicit TBenchDialogs(std::string folder = {}) : FFolder(std::move(folder)) {}
    TMsgButton ShowMessageBox(const TMessage& m) override {
        std::cerr << "message: " << m.Text << "\n";
        return (m.Buttons & mbYes) ? mbYes : mbOK;
    }
    std::vector<std::string> GetOpenFileNames(const std::string&, const std::string&) override {
        return {};
    }
    std::optional<std::string> GetExistingDirectory(const std::string&) override { return FFolder; }
    std::optional<std::string> GetSaveFileName(const std::string&, const std::string&) override {
        return std::nullopt;
    }

private:
    std::string FFolder;
};
