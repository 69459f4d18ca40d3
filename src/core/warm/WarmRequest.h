#pragma once

#include <optional>
#include <string>
#include <vector>

// The conversation between the warm client and the warm converter host (warm_host.py).
//
// The client sends one request, together with its standard input, output and error:
// NUL-separated fields "shelfshift-warm-1", its process group, its working folder, the
// argument count, the arguments (the converter's path first), then its environment. The
// host's child answers "started <pid>" and converts only after the client's "go"; the host
// answers "exit <code>" or "signal <number>" when the conversion has ended.
std::string EncodeWarmRequest(int processGroup, const std::string& workingFolder,
                              const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment);

enum TWarmReplyKind { wrStarted, wrExit, wrSignal };

struct TWarmReply {
    TWarmReplyKind Kind;
    long Number;
};

// A reply of the host, or nothing for anything else.
std::optional<TWarmReply> ParseWarmReply(const std::string& text);

inline constexpr const char* WarmGo = "go";
