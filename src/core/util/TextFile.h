#pragma once

#include <string>

// Bytes as UTF-8 text: a UTF-8 or UTF-16 (LE, BE) byte-order mark selects the encoding and is
// dropped; without one the bytes are taken as UTF-8.
std::string DecodeText(std::string bytes);

// The text of a file as UTF-8, decoded as DecodeText does. Throws std::runtime_error naming the
// file when it cannot be opened or read.
std::string ReadTextFile(const std::string& path);
