#include "support/child_roles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "support/temp_folder.h"
#include "system/registry_utilities.h"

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

// wait-for FILE: stays alive until FILE exists (a minute at most).
int fileWaiter(const std::vector<std::wstring>& args) {
    if (args.size() != 1) return 2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!platform::exists(args[0])) {
        if (std::chrono::steady_clock::now() > deadline) return 3;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// exit CODE: ends with that exit code.
int exiter(const std::vector<std::wstring>& args) {
    if (args.size() != 1) return 2;
    return std::stoi(args[0]);
}

// abort: ends abnormally.
int aborter(const std::vector<std::wstring>&) { std::abort(); }

// echo-arguments FILE ARGUMENT...: writes each argument as it arrived, in
// UTF-8 and ended by a zero byte, to FILE.
int argumentEcho(const std::vector<std::wstring>& args) {
    if (args.empty()) return 2;
    std::string bytes;
    for (size_t i = 1; i < args.size(); ++i) bytes += platform::wideToUtf8Lossy(args[i]) + '\0';
    writeWholeFile(args[0], bytes);
    return 0;
}

// echo-variable NAME FILE: writes the value of the environment variable NAME
// to FILE, or "(unset)".
int variableEcho(const std::vector<std::wstring>& args) {
    if (args.size() != 2) return 2;
    const char* value = std::getenv(platform::wideToUtf8Lossy(args[0]).c_str());
    writeWholeFile(args[1], std::string(value ? value : "(unset)"));
    return 0;
}

const std::map<std::wstring, std::function<int(const std::vector<std::wstring>&)>> kRoles = {
    {L"registry-writer", registryWriter},
    {L"sleep", sleeper},
    {L"wait-for", fileWaiter},
    {L"exit", exiter},
    {L"abort", aborter},
    {L"echo-arguments", argumentEcho},
    {L"echo-variable", variableEcho},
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
