/*
 * Creates and removes the run's private folder. create first drops any earlier folder, then tries
 * up to eight random names under the temporary folder and keeps the first one made. remove deletes
 * the tree and forgets the path only on success.
 */
#include "platform/private_folder.h"

#include "platform/file_system.h"
#include "platform/secure_random.h"

namespace platform {

PrivateFolder::~PrivateFolder() { (void)remove(); }

std::error_code PrivateFolder::create(const std::wstring& prefix) {
    if (auto error = remove()) return error;
    std::error_code error;
    // A clash with an existing name is only bad luck: another name is tried.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto name = unpredictableName();
        if (!name) return name.error();
        const std::wstring candidate = temporaryFolder() + preferredSeparator() + prefix + *name;
        error = createPrivateDirectory(candidate);
        if (!error) {
            path_ = candidate;
            return {};
        }
        // Any failure other than a name clash ends at once; after eight clashes, the last
        // file_exists is returned.
        if (error != std::errc::file_exists) return error;
    }
    return error;
}

std::error_code PrivateFolder::remove() {
    if (path_.empty()) return {};
    if (auto error = removeTree(path_)) return error;
    // On failure the path is kept, so a later remove() or the destructor tries again.
    path_.clear();
    return {};
}

}  // namespace platform
