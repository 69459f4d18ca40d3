#pragma once

#include "core/platform/Launcher.h"

// Links and folders through QDesktopServices, programs started detached by their own bytes.
class TQtLauncher : public TLauncher {
public:
    void OpenUrl(const std::string& target) override;
    void StartDetached(const std::string& program,
                       const std::vector<std::string>& arguments) override;
};
