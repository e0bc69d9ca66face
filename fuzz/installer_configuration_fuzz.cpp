// Reads arbitrary bytes as a package configuration, every section of it.
#include <vector>

#include "errors/application_exception.h"
#include "errors/error.h"
#include "install/installer_configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        // An Error thrown while constructing ends this input through the outer catch.
        InstallerConfiguration c(std::vector<char>(data, data + size));
        // Each getter runs in its own try, so an Error from one section does not keep the later
        // sections from being read.
        const auto attempt = [](auto&& read) {
            try {
                read();
            } catch (const Error&) {
            }
        };
        attempt([&] { c.GetGameType(); });
        attempt([&] { c.GetCategoryAlias(); });
        attempt([&] { c.GetModAlias(); });
        attempt([&] { c.GetModId(); });
        attempt([&] { c.GetReplaceParameter(); });
        attempt([&] { c.GetFiles(); });
        attempt([&] { c.GetFileCount(); });
        attempt([&] { c.GetLineEdits(); });
        attempt([&] { c.GetLineEditCount(); });
    } catch (const Error&) {
    }
    return 0;
}
