#pragma once

#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // Lets every user into the folder, for checks made as another user.
    void OpenToEveryone() const;
    // Writes bytes to a file below the folder (parents created) and returns its full path.
    std::filesystem::path WriteFile(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path FPath;
};
