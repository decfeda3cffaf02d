// Runs the window test class named by the first argument; the rest of the
// arguments go to Qt Test as they would to that class's own program.
#include <cstdio>
#include <vector>

#include "support/WindowTests.h"

int main(int argc, char** argv) {
    const auto& tests = qv::test::windowTests();
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, "usage: %s CLASS [Qt Test options]; classes:\n", argv[0]);
        for (const auto& [name, run] : tests) std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // The class's name stands where the program's own did.
    std::vector<char*> arguments(argv + 1, argv + argc);
    arguments.push_back(nullptr);
    arguments[0] = argv[0];
    return found->second(argc - 1, arguments.data());
}
