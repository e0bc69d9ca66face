// Parses arbitrary bytes as a mod description and asks every question of it.
#include <vector>

#include "errors/application_exception.h"
#include "description/xml_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        XMLData d(std::vector<char>(data, data + size));
        for (const wchar_t* language : {L"en", L"ru"}) {
            d.GetModStrings(language);
            d.GetModDescription(language);
        }
        d.GetPublished();
        d.GetScreenshots();
        d.GetReplaceParameter();
        d.IsUninstaller();
    } catch (const ApplicationException&) {
    }
    return 0;
}
