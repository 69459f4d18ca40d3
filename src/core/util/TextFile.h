#pragma once

#include <optional>
#include <string>

// Bytes as UTF-8 text: a UTF-8 or UTF-16 (LE, BE) byte-order mark selects the encoding and is
// dropped, and so are further marks right after it; without one the bytes are taken as UTF-8.
std::string DecodeText(std::string bytes);

// The text of a file as UTF-8, decoded as DecodeText does. Throws std::runtime_error naming the
// file ("Cannot open file "<path>". <reason>") when it cannot be opened or read, and when it is
// not a regular file (a pipe, a device), which is refused without waiting for it.
std::string ReadTextFile(const std::string& path);

// The bytes of a regular file, as they are; throws as ReadTextFile does.
std::string ReadRegularFile(const std::string& path);

// Why an existing file cannot be read by ReadTextFile, in its words; nothing for a readable or
// a missing file.
std::optional<std::string> TextFileProblem(const std::string& path);
