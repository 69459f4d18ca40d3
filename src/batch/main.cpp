// shelfshift-batch: converts books from the command line, without a window (see --help).
#include "BatchCommand.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    return RunBatchCommand(std::vector<std::string>(argv + 1, argv + argc));
}
