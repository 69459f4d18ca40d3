#pragma once

#include <string>
#include <vector>

// Another way to run a converter's command (the warm converter): the run asks it for every
// command a worker starts, and gives it the run's closing tick.
class TCommandRouter {
public:
    virtual ~TCommandRouter() = default;
    // Turns the converter's program and arguments into what the worker starts instead; leaves
    // them as they are when this way cannot take the command. The command log keeps showing the
    // converter's own command.
    virtual void Route(std::string& program, std::vector<std::string>& arguments) = 0;
    // Called on the run's closing tick, for what must happen in time.
    virtual void CheckStart() = 0;
};
