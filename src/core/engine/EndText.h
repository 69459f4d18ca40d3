#pragma once

#include <cstdint>
#include <string>

// How a converter ended, as its error block says it: "Exit code 1", or "Ended by signal 11"
// when signal is not 0.
std::string EndText(uint32_t exitCode, int signal);
