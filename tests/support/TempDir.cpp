#include "TempDir.h"

#include <fstream>
#include <random>
#include <stdexcept>

// A name no other folder has: create_directory makes it only where nothing was.
TTempDir::TTempDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("shelfshift-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(path)) {
            FPath = path;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TTempDir::~TTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
}

std::filesystem::path TTempDir::WriteFile(const std::string& relative,
                                          const std::string& bytes) const {
    const std::filesystem::path path = FPath / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    return path;
}

void TTempDir::OpenToEveryone() const {
    std::filesystem::permissions(FPath, std::filesystem::perms::all);
}
