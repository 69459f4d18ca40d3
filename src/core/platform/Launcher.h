#pragma once

#include <string>
#include <vector>

// The desktop launches: web links and folders handed to their default handlers, and programs
// started on their own. The program neither waits for what it launches nor learns whether the
// launch worked. Everything goes through here, so that a test can see what would be opened
// without a browser or a viewer appearing.
class TLauncher {
public:
    virtual ~TLauncher() = default;
    // Opens a web address, or a folder given by its absolute path, with the desktop's default
    // handler. An empty target opens nothing.
    virtual void OpenUrl(const std::string& target) = 0;
    // Starts a program detached, with the arguments as they are (no shell reads them).
    virtual void StartDetached(const std::string& program,
                               const std::vector<std::string>& arguments) = 0;
};

// The launcher in use. Throws std::logic_error when none is installed.
TLauncher& Launcher();
// Installs a launcher (nullptr for none) and returns the one installed before.
TLauncher* SetLauncher(TLauncher* launcher);
bool HasLauncher();

// Installs a launcher for its lifetime and then puts the previous one back.
class TLauncherOverride {
public:
    explicit TLauncherOverride(TLauncher& launcher) : FPrevious(SetLauncher(&launcher)) {}
    ~TLauncherOverride() { SetLauncher(FPrevious); }
    TLauncherOverride(const TLauncherOverride&) = delete;
    TLauncherOverride& operator=(const TLauncherOverride&) = delete;

private:
    TLauncher* FPrevious;
};
