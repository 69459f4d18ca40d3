#include "globals.h"

#include <utility>

TGlobalVars GlobalVars;

namespace {
std::string ProgramFolderValue;
}

const std::string& ProgramFolder() {
    return ProgramFolderValue;
}

void SetProgramFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    ProgramFolderValue = std::move(folder);
}
