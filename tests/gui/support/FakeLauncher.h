#pragma once

#include "core/platform/Busy.h"
#include "core/platform/Launcher.h"

#include <string>
#include <vector>

// A launcher that opens and starts nothing: it keeps every request, and whether the busy
// cursor showed while it was made.
class TFakeLauncher : public TLauncher {
public:
    struct TStart {
        std::string Program;
        std::vector<std::string> Arguments;
        bool operator==(const TStart&) const = default;
    };

    void OpenUrl(const std::string& target) override {
        FUrls.push_back(target);
        FBusyAtOpen.push_back(BusyCount() > 0);
    }
    void StartDetached(const std::string& program,
                       const std::vector<std::string>& arguments) override {
        FStarts.push_back({program, arguments});
    }

    const std::vector<std::string>& Urls() const { return FUrls; }
    const std::vector<bool>& BusyAtOpen() const { return FBusyAtOpen; }
    const std::vector<TStart>& Starts() const { return FStarts; }

private:
    std::vector<std::string> FUrls;
    std::vector<bool> FBusyAtOpen;
    std::vector<TStart> FStarts;
};
