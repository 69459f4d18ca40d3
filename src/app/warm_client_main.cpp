// shelfshift-warm-client <socket> <converter> [arguments...]: one conversion through the warm
// converter host, or through the plain converter when the host cannot take it.
#include "core/warm/WarmClient.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "Usage: shelfshift-warm-client <socket> <converter> [arguments...]\n";
        return 2;
    }
    return RunWarmClient(argv[1], std::vector<std::string>(argv + 2, argv + argc));
}
