#pragma once

#include <string>
#include <vector>

// The argument vector execv() takes: program, then arguments, then a null pointer. The pointers
// point into the strings, which must outlive the vector.
std::vector<char*> ArgumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments);
