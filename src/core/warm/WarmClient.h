#pragma once

#include <string>
#include <vector>

// The warm client: one conversion handed to the warm converter host listening at socketPath,
// with this process's standard input, output and error, so that whoever started the client
// sees the converter's output and exit status as if it had started the converter itself.
// converterArguments begins with the converter's path. Whenever the host cannot take the
// conversion, before it has started it, the client becomes the plain converter (exec), so a
// book is converted exactly once either way. Returns the exit code to end with.
int RunWarmClient(const std::string& socketPath,
                  const std::vector<std::string>& converterArguments);
