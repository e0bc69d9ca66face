// Reads arbitrary bytes as the record of an uninstall package: it is parsed
// whole or refused with an Error, and what parses serialises and parses back
// to the same record.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "errors/error.h"
#include "install/uninstall_record.h"

namespace {

bool same(const install::UninstallRecord& a, const install::UninstallRecord& b) {
    if (a.files.size() != b.files.size() || a.lines.size() != b.lines.size()) return false;
    for (size_t i = 0; i < a.files.size(); ++i)
        if (a.files[i].path != b.files[i].path || a.files[i].replaced != b.files[i].replaced ||
            a.files[i].digest != b.files[i].digest)
            return false;
    for (size_t i = 0; i < a.lines.size(); ++i)
        if (a.lines[i].path != b.lines[i].path || a.lines[i].old != b.lines[i].old ||
            a.lines[i].written != b.lines[i].written || a.lines[i].added != b.lines[i].added)
            return false;
    return a.header.modId == b.header.modId && a.header.installationId == b.header.installationId;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    install::UninstallRecord record;
    try {
        record = install::parseUninstallRecord(std::vector<char>(data, data + size));
    } catch (const Error&) {
        return 0;
    }
    if (record.header.format < 2) return 0;
    const std::string text = install::serialiseUninstallRecord(record);
    if (!same(install::parseUninstallRecord(std::vector<char>(text.begin(), text.end())), record)) std::abort();
    return 0;
}
