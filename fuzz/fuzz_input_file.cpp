/*
 * Gives each process one scratch file path in the temporary folder, chosen once with a random
 * number, and writes each fuzz input there so that path-based code can read it.
 */
#include "fuzz_input_file.h"

#include <random>

#include "platform/file_system.h"
#include "platform/native_file.h"

const std::wstring& fuzzScratchPath() {
    // The static lambda runs on first use only, so every later call returns the same path.
    static const std::wstring path = [] {
        std::random_device device;
        return platform::temporaryFolder() + platform::preferredSeparator() + L"gs-fuzz-" +
               std::to_wstring(device()) + L".bin";
    }();
    return path;
}

const std::wstring& writeFuzzInput(const uint8_t* data, size_t size) {
    const std::wstring& path = fuzzScratchPath();
    platform::NativeFile file;
    if (!file.open(path, platform::FileMode::Write) && size > 0) (void)file.write(data, size);
    return path;
}
