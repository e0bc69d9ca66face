#pragma once
// Second processes played by the test executable itself: started with
// "--child=ROLE" and arguments, they do one job and exit.
#include <optional>
#include <string>
#include <vector>

#include "platform/child_process.h"

// The exit code of the role named on the command line, or nullopt when this
// run is the ordinary test run.
std::optional<int> runChildRole(int argc, char** argv);

// Arguments that start `role` in a copy of this executable.
std::vector<std::wstring> childArguments(const std::wstring& role, const std::vector<std::wstring>& arguments);

// Waits for the child; its exit code, or -1 with a test failure naming the
// system's reason when it cannot be waited for.
int exitCodeOf(platform::ChildProcess& child);
