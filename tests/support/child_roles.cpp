#include "support/child_roles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <map>

#include "system/registry_utilities.h"
#include "platform/console.h"

namespace {

// registry-writer KEY PREFIX COUNT: writes COUNT values PREFIX0.. into KEY.
int registryWriter(const std::vector<std::wstring>& args) {
    if (args.size() != 3) return 2;
    const int count = std::stoi(args[2]);
    for (int i = 0; i < count; ++i)
        RegistryUtilities::setStringValue(args[0], args[1] + std::to_wstring(i), L"value " + std::to_wstring(i));
    return 0;
}

// sleep MILLISECONDS: stays alive for a while, to be seen running.
int sleeper(const std::vector<std::wstring>& args) {
    if (args.size() != 1) return 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(args[0])));
    return 0;
}

const std::map<std::wstring, std::function<int(const std::vector<std::wstring>&)>> kRoles = {
    {L"registry-writer", registryWriter},
    {L"sleep", sleeper},
};

}  // namespace

std::optional<int> runChildRole(int argc, char** argv) {
    std::vector<std::wstring> args = platform::commandLineArguments(argc, argv);
    if (args.empty() || args[0].rfind(L"--child=", 0) != 0) return std::nullopt;
    const auto role = kRoles.find(args[0].substr(8));
    if (role == kRoles.end()) return 3;
    try {
        return role->second(std::vector<std::wstring>(args.begin() + 1, args.end()));
    } catch (...) {
        return 4;
    }
}

std::vector<std::wstring> childArguments(const std::wstring& role, const std::vector<std::wstring>& arguments) {
    std::vector<std::wstring> all{L"--child=" + role};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

int exitCodeOf(platform::ChildProcess& child) {
    const auto code = child.wait();
    if (!code) ADD_FAILURE() << "cannot wait for the child: " << code.error().message();
    return code ? *code : -1;
}
