#include "platform/file_replacement.h"

#include "platform/file_system.h"
#include "platform/secure_random.h"

namespace platform {

std::wstring parentFolder(const std::wstring& path) {
    const size_t at = path.find_last_of(L"\\/");
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at);
}

FileReplacement::~FileReplacement() { abandon(); }

std::error_code FileReplacement::begin(const std::wstring& target) {
    abandon();
    std::error_code error;
    // A clash with an existing name is only bad luck: another name is tried.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto suffix = unpredictableName();
        if (!suffix) return suffix.error();
        const std::wstring helper = target + L"." + *suffix + L".gstmp";
        error = file_.open(helper, FileMode::CreateNew);
        if (!error) {
            target_ = target;
            helper_ = helper;
            return {};
        }
        if (error != std::errc::file_exists) return error;
    }
    return error;
}

std::error_code FileReplacement::commit() {
    if (helper_.empty()) return std::make_error_code(std::errc::bad_file_descriptor);
    if (!file_.isOpen())
        if (auto error = file_.open(helper_, FileMode::ReadWrite)) return error;
    if (auto error = file_.flush()) return error;
    file_.close();
    if (auto error = renameReplacing(helper_, target_)) return error;
    helper_.clear();
    // The target is replaced. Should the new name not outlive a crash for
    // want of this flush, the old file comes back whole: so its failure is
    // not the replacement's.
    const std::wstring folder = parentFolder(target_);
    (void)flushDirectory(folder.empty() ? L"." : folder);
    return {};
}

void FileReplacement::abandon() {
    file_.close();
    if (!helper_.empty()) (void)removeFile(helper_);
    helper_.clear();
}

}  // namespace platform
