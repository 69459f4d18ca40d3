/*
 * Holds the branding texts and the program folder for the whole process; the folder is stored
 * without a trailing separator, whatever form the caller passes.
 */
#include "globals.h"

#include "core/util/Paths.h"

#include <utility>

TGlobalVars GlobalVars;

namespace {
std::string ProgramFolderValue;
}

const std::string& ProgramFolder() {
    return ProgramFolderValue;
}

void SetProgramFolder(std::string folder) {
    ProgramFolderValue = WithoutTrailingSlash(std::move(folder));
}
