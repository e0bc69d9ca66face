#pragma once
// The desktop's own programs (dialogs, the link opener), found on PATH.
#include <optional>
#include <string>
#include <vector>

namespace platform::posix {

// Whether an X or Wayland display is there to show windows on.
bool hasDisplay();
// The full path of `program` in a folder of PATH; empty when none has it.
std::string findInPath(const std::string& program);
// Runs the program (args[0], a full path) and waits: its exit code, or
// nullopt when it could not run or did not end normally.
std::optional<int> runTool(const std::vector<std::string>& args);
// Starts the program without waiting; false when it could not start.
bool startTool(const std::vector<std::string>& args);

}  // namespace platform::posix
