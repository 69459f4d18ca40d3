/*
 * A nonzero signal always wins, and exitCode is then ignored.
 */
#include "EndText.h"

std::string EndText(uint32_t exitCode, int signal) {
    if (signal != 0)
        return "Ended by signal " + std::to_string(signal);
    return "Exit code " + std::to_string(exitCode);
}
