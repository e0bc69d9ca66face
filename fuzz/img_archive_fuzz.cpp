// Decodes arbitrary bytes as an IMG directory in memory and checks that its
// entries encode to a directory that decodes the same. An archive whose
// directory is accepted is then opened as a file and used the way an
// installation does: look up and extract every entry, make room, add, delete,
// write the directory and make an optimized copy.
#include <cstdlib>
#include <span>
#include <string>

#include "archives/gta_img2.h"
#include "archives/img_directory.h"
#include "errors/error.h"
#include "fuzz_input_file.h"
#include "platform/native_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ImgDirectory::Entry> entries;
    try {
        entries = ImgDirectory::Decode(std::as_bytes(std::span(data, size)), size);
    } catch (const Error&) {
        return 0;
    }
    if (ImgDirectory::Decode(ImgDirectory::Encode(entries), size) != entries) std::abort();

    const std::wstring& path = writeFuzzInput(data, size);
    const std::wstring extracted = path + L".out", added = path + L".add", copy = path + L".copy";
    {
        platform::NativeFile file;
        if (!file.open(added, platform::FileMode::Write)) (void)file.write(data, size < 3000 ? size : 3000);
    }
    try {
        GtaIMG2 archive;
        // The file reader finds the same directory.
        if (!archive.Open(path) || archive.Entries() != entries) std::abort();
        std::vector<std::string> names;
        for (const auto& entry : archive.Entries()) names.push_back(entry.Name());
        for (const auto& name : names) {
            archive.HasFile(name);
            archive.ExtractFile(std::wstring(name.begin(), name.end()), extracted);
        }
        archive.PrepareForNewFiles({"fuzz.dff", "second.txd"});
        archive.AddFile(L"fuzz.dff", added);
        if (!names.empty()) archive.AddFile(std::wstring(names[0].begin(), names[0].end()), added);
        archive.DeleteFile(names.size() > 1 ? names[1] : "absent");
        archive.WriteDirectory();
        archive.CreateOptimizedCopy(copy);
        archive.Close();
        GtaIMG2 reopened;
        reopened.Open(copy);
    } catch (const Error&) {
    } catch (const FileException&) {
    }
    return 0;
}
