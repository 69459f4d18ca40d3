#pragma once

#include <utility>

// Runs a callable when the scope ends, also when an exception ends it:
//     const TScopeGuard endBusy([] { EndBusy(); });
// The callable runs in a destructor, so an exception out of it ends the program. The one scope
// guard of both layers: the gui uses it too, not Qt's qScopeGuard.
template <class TFn> class TScopeGuard {
public:
    explicit TScopeGuard(TFn fn) : FFn(std::move(fn)) {}
    ~TScopeGuard() { FFn(); }
    TScopeGuard(const TScopeGuard&) = delete;
    TScopeGuard& operator=(const TScopeGuard&) = delete;

private:
    TFn FFn;
};
