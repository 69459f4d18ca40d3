#pragma once

#include <string>
#include <vector>

// Exit statuses of the batch command; a stop signal ends it with 128 + its number (130 for
// Ctrl-C).
enum TBatchExit { beConverted = 0, beSomeFailed = 1, beUsage = 2 };

// shelfshift-batch with the arguments after the program name; returns the exit status.
int RunBatchCommand(const std::vector<std::string>& arguments);
