#include "EndText.h"

std::string EndText(uint32_t ExitCode, int Signal) {
    if (Signal != 0)
        return "Ended by signal " + std::to_string(Signal);
    return "Exit code " + std::to_string(ExitCode);
}
