#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

TTempDir::TTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "shelfshift-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    FPath = pattern;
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
