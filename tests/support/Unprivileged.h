#pragma once

#include <functional>

// Runs check as a user whom file permissions bind: directly when the tests run as such a user,
// else in a child process that has given up root for "nobody". True when check held. Files
// check needs must be reachable by everyone (see TTempDir::OpenToEveryone).
bool HoldsAsUnprivilegedUser(const std::function<bool()>& check);
