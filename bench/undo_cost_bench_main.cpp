// What the undo file costs one change of an IMG archive. Each round makes
// three changes, each ended by WriteDirectory as gsmod does: an entry added,
// the same entry replaced, then removed. For each it prints the bytes written
// to the undo file and the change's time (the archive's opening excluded).
// Then, as the part of that time the undo file takes, the time to start an
// undo file, save the archive's header or its whole directory into it and
// remove it again.
// usage: undo_cost_bench ARCHIVE FILE ROUNDS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "archives/gta_img2.h"
#include "platform/text_encoding.h"
#include "storage/legacy_file.h"
#include "storage/undo_journal.h"

namespace {

const std::string kName = "undocost.dff";

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    std::vector<double> changeMs;
    uint64_t undoBytes = 0;
    uint64_t directoryBytes = 0;
};

// Opens the archive, makes one change and writes its directory.
void change(const std::wstring& archivePath, Figures& figures, const std::function<void(GtaIMG2&)>& edit) {
    GtaIMG2 archive;
    if (!archive.Open(archivePath)) throw std::runtime_error("cannot open the archive");
    figures.changeMs.push_back(millisecondsOf([&] {
        edit(archive);
        archive.WriteDirectory();
    }));
    figures.undoBytes = archive.UndoSize();
    figures.directoryBytes = GtaIMG2::kHeaderSize + uint64_t{GtaIMG2::kEntrySize} * archive.Entries().size();
}

// The undo file's part alone: started, the directory saved into it, removed.
double undoAloneMs(const std::wstring& archivePath, uint64_t directoryBytes) {
    LegacyFile file;
    if (!file.Open(archivePath, FileOpenMode::kReadWrite)) throw std::runtime_error("cannot open the archive");
    return millisecondsOf([&] {
        UndoJournal undo;
        undo.Begin(archivePath, file.Size());
        undo.SaveRegion(file, 0, directoryBytes);
        undo.Discard();
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ARCHIVE FILE ROUNDS\n", argv[0]);
        return 2;
    }
    const std::wstring archivePath = platform::utf8ToWideLossy(argv[1]);
    const std::wstring source = platform::utf8ToWideLossy(argv[2]);
    const int rounds = std::max(1, std::atoi(argv[3]));
    const std::wstring wideName(kName.begin(), kName.end());
    try {
        Figures added, replaced, removed;
        std::vector<double> undoHeaderMs, undoDirectoryMs;
        for (int round = 0; round < rounds; ++round) {
            change(archivePath, added, [&](GtaIMG2& archive) {
                archive.PrepareForNewFiles({kName});
                if (!archive.AddFile(wideName, source)) throw std::runtime_error("cannot open the file to add");
            });
            change(archivePath, replaced, [&](GtaIMG2& archive) {
                if (!archive.AddFile(wideName, source)) throw std::runtime_error("cannot open the file to add");
            });
            change(archivePath, removed, [&](GtaIMG2& archive) { archive.DeleteFile(kName); });
            undoHeaderMs.push_back(undoAloneMs(archivePath, GtaIMG2::kHeaderSize));
            undoDirectoryMs.push_back(undoAloneMs(archivePath, removed.directoryBytes));
        }
        std::printf("directory: %llu bytes; median of %d rounds\n",
                    static_cast<unsigned long long>(removed.directoryBytes), rounds);
        const auto report = [](const char* what, const Figures& figures) {
            std::printf("%-8s change %8.2f ms, undo file %8llu bytes\n", what, median(figures.changeMs),
                        static_cast<unsigned long long>(figures.undoBytes));
        };
        report("add", added);
        report("replace", replaced);
        report("remove", removed);
        std::printf("undo file alone (start, save, remove): %.2f ms with the header, %.2f ms with the directory\n",
                    median(undoHeaderMs), median(undoDirectoryMs));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "undo_cost_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
