/*
 * Builds the uninstall package: the record of the installation is collected in memory, while chunk
 * bytes are streamed into a RepackerStorage container that is opened for writing at construction.
 * Chunk bytes are gathered into pieces of kPieceSize before reaching the chunk stream, and
 * written_ counts them over all chunks against the 32-bit limit. write() serialises the record,
 * pads and enciphers it, stores it as the chunk "CFG", closes the container, and then reopens the
 * file only to flush it.
 */
#include "install/uninstall_package_builder.h"

#include "errors/error.h"
#include "install/game_path.h"
#include "install/install_log.h"
#include "platform/hex_text.h"
#include "platform/native_file.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"
#include "storage/package_cipher.h"
#include "storage/repacker_storage.h"

namespace install {

namespace {
// Pieces handed to the container: large enough that a piece is one write.
constexpr size_t kPieceSize = 1 << 20;
}  // namespace

// Hex text of the digest's bytes, as stored in the record.
std::string digestText(const Sha1::Digest& digest) {
    return platform::hexText(digest.data(), digest.size());
}

UninstallerPackageBuilder::UninstallerPackageBuilder(const std::wstring& packagePath, const std::wstring& gameFolder,
                                                     UninstallHeader header)
    : path_(packagePath), gameFolder_(gameFolder) {
    record_.header = std::move(header);
    storage_ = std::make_shared<RepackerStorage>(packagePath, FileOpenMode::kWrite, RepackerStorage::kUnsignedSignSize);
}

UninstallerPackageBuilder::~UninstallerPackageBuilder() = default;

void UninstallerPackageBuilder::beginChunk(const std::wstring& name) {
    // Only one chunk stream may be open at a time; finishChunk() must come first.
    if (chunk_) throw Error("A chunk of the uninstall package is still open");
    chunk_ = storage_->GetStreamForWriting(name);
    buffer_.clear();
    buffer_.reserve(kPieceSize);
}

void UninstallerPackageBuilder::addBytes(const char* data, size_t size) {
    if (!chunk_) throw Error("No chunk of the uninstall package is open");
    // The limit covers every chunk together, the record included; it is checked before any byte is
    // taken, so a refused call changes nothing.
    if (written_ + size > kMaxPackageSize) throw Error("The uninstall package would pass 4 GiB");
    written_ += size;
    while (size > 0) {
        // For example, adding 2.5 MiB to an empty buffer writes two full pieces and keeps 0.5 MiB
        // for the next call or for finishChunk().
        const size_t piece = std::min(size, kPieceSize - buffer_.size());
        buffer_.insert(buffer_.end(), data, data + piece);
        data += piece;
        size -= piece;
        if (buffer_.size() == kPieceSize) {
            chunk_->Write(buffer_);
            buffer_.clear();
        }
    }
}

void UninstallerPackageBuilder::finishChunk() {
    if (!chunk_) throw Error("No chunk of the uninstall package is open");
    // Writes the remainder, which is shorter than a piece.
    if (!buffer_.empty()) chunk_->Write(buffer_);
    buffer_.clear();
    chunk_->FinishChunk();
    // Resetting the stream lets the next beginChunk() start.
    chunk_.reset();
}

void UninstallerPackageBuilder::addFile(const std::wstring& relativePath, bool replaced,
                                        const Sha1::Digest& digestLeft) {
    record_.files.push_back({relativePath, replaced, digestText(digestLeft)});
}

void UninstallerPackageBuilder::addFolder(const std::wstring& relativePath) {
    record_.files.push_back({relativePath, false, {}, true});
}

void UninstallerPackageBuilder::addString(const LineEditRecord& edit) {
    // Logs the edit as the current text, an arrow, then the old text.
    InstallLog::write(edit.current + " ==> " + edit.old);
    record_.lines.push_back({relative(edit.path), edit.current, edit.old, edit.written, edit.added});
}

std::wstring UninstallerPackageBuilder::relative(const std::wstring& path) const {
    const size_t n = gameFolder_.size();
    // Strips the game folder and its separator; a path not inside the folder is normalised as it
    // was given.
    if (path.size() > n + 1 && path.compare(0, n, gameFolder_) == 0 && (path[n] == L'\\' || path[n] == L'/'))
        return normaliseInside(path.substr(n + 1));
    return normaliseInside(path);
}

void UninstallerPackageBuilder::write() {
    const std::string xml = serialiseUninstallRecord(record_);
    InstallLog::write("Uninstaller XML");
    InstallLog::write(xml);
    std::vector<char> cfg(xml.begin(), xml.end());
    // The record parser cuts the deciphered text at its first zero byte, which is where the block
    // padding begins.
    PackageCipher::PadToBlocks(cfg);
    PackageCipher::Encipher(cfg);
    beginChunk(L"CFG");
    addBytes(cfg.data(), cfg.size());
    finishChunk();
    // The container is closed before the file is reopened, so the flush covers everything it
    // wrote.
    storage_->Close();
    // The package holds the only copy of the originals: on the disk before
    // the installation may count as done.
    platform::NativeFile file;
    std::error_code error = file.open(path_, platform::FileMode::ReadWrite);
    // A failure to open or to flush is thrown, since the installation may not count as done
    // without this package on the disk.
    if (!error) error = file.flush();
    if (error) throw Error("Cannot write the uninstaller", platform::describeError(error));
}

uint64_t UninstallerPackageBuilder::size() const { return written_; }

}  // namespace install
