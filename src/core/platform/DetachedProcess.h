#pragma once

#include <string>
#include <vector>

// Starts program (looked up in PATH when it names no folder) with the arguments, byte for byte,
// in a session of its own that the program neither waits for nor ends: it goes on after the
// program has ended. It inherits no descriptor but standard input, output and error. Whether it
// could be started is not reported.
void StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments);
