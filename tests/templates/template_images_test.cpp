/*
 * Checks the template image table: its exact names, a flag for each interface language, and no
 * resource used twice. Every resource must be carried and decode as PNG or JPEG, matching its
 * extension, with the sizes the layout fixes. The last test checks that readImageHeader refuses
 * bytes that are no image.
 */
#include "templates/template_images.h"

#include <gtest/gtest.h>

#include <set>

#include "storage/win_res_storage.h"
#include "templates/image_header.h"
#include "templates/template_strings.h"

namespace {

TEST(TemplateImages, NamesEveryImageThePageAndStyleSheetsUse) {
    const TemplateImageNames names = templateImageNames();
    const wchar_t* pngImages[] = {
        L"bg-close-hover", L"bg-close-modal", L"bg-control", L"bg-control-modal", L"bg-description",
        L"bg-dismiss", L"bg-form", L"bg-img", L"bg-label", L"bg-language", L"bg-minimize-hover",
        L"bg-option-info", L"bg-page", L"bg-replace", L"bg-replace-group-active", L"bg-scrn",
        L"bg-shadow", L"bg-sys", L"logo", L"logo-ru"};
    const wchar_t* flagCodes[] = {L"ar", L"az", L"de", L"en", L"es", L"et", L"fi", L"fr",
                                  L"hy", L"it", L"ja", L"ka", L"kk", L"lt", L"lv", L"pl",
                                  L"pt", L"ru", L"sv", L"tr", L"uk", L"vi", L"zh"};

    // The background is the one JPEG. Every other image maps to its own name plus .png, and
    // flag-CODE maps to lang-CODE.png, so flag-de maps to lang-de.png.
    TemplateImageNames expected{{L"background", L"background.jpg"}};
    for (const wchar_t* image : pngImages) expected[image] = std::wstring(image) + L".png";
    for (const wchar_t* code : flagCodes)
        expected[std::wstring(L"flag-") + code] = std::wstring(L"lang-") + code + L".png";
    EXPECT_EQ(names, expected);
}

TEST(TemplateImages, EveryInterfaceLanguageHasAFlag) {
    const TemplateImageNames names = templateImageNames();
    // Ties the image table to the string table, so a language added to the page without a flag
    // image fails here.
    for (const std::wstring& language : templateStringLanguages())
        EXPECT_TRUE(names.count(L"flag-" + language)) << "no flag for a language of the page";
}

TEST(TemplateImages, NoTwoImagesShareAResource) {
    std::set<std::wstring> resources;
    for (const auto& [image, resource] : templateImageNames())
        EXPECT_TRUE(resources.insert(resource).second) << "shared resource";
}

// The program carries every image the table names, in the format its file name
// says; the images whose size the page's layout fixes have that size.
TEST(TemplateImages, EveryImageIsCarriedInItsFormatAndSize) {
    struct Fixed {
        const wchar_t* image;
        unsigned width;   // 0: any
        unsigned height;  // 0: any
    };
    const Fixed fixedSizes[] = {
        {L"background", 1000, 600},  // the whole window
        {L"bg-scrn", 248, 0},         // the screenshot column
        {L"bg-img", 168, 108},        // a model picture and its frame
    };
    WinResStorage resources;
    for (const auto& [image, resource] : templateImageNames()) {
        SCOPED_TRACE(std::string(image.begin(), image.end()));
        ASSERT_TRUE(resources.HasFile(resource));
        const std::optional<ImageHeader> header = readImageHeader(resources.LoadFile(resource));
        ASSERT_TRUE(header.has_value()) << "neither PNG nor JPEG";
        // The length test keeps a resource named only ".jpg" from counting as JPEG; "x.jpg" has 5
        // characters and counts. Every other name must hold a PNG.
        const bool jpegName = resource.size() > 4 && resource.substr(resource.size() - 4) == L".jpg";
        EXPECT_EQ(header->format, jpegName ? "jpeg" : "png");
        EXPECT_GT(header->width, 0u);
        EXPECT_GT(header->height, 0u);
        if (image.rfind(L"flag-", 0) == 0) {
            // The language dialog lines the flags up: one size for all.
            EXPECT_EQ(header->width, 48u);
            EXPECT_EQ(header->height, 32u);
        }
        // A width or height of 0 in the table leaves that side unchecked, so bg-scrn has only its
        // width fixed at 248.
        for (const Fixed& fixed : fixedSizes) {
            if (image != fixed.image) continue;
            if (fixed.width) {
                EXPECT_EQ(header->width, fixed.width);
            }
            if (fixed.height) {
                EXPECT_EQ(header->height, fixed.height);
            }
        }
    }
}

TEST(TemplateImages, TheHeaderReaderRefusesWhatIsNoImage) {
    // Each sample fails at a different check. The empty and 4-byte samples are too short for the
    // PNG test and do not start with the JPEG marker. The 24 bytes lack both signatures. The last
    // sample has the JPEG start and end, but its only segment marker, 0xDA, lies outside the
    // frame-header range; the walk jumps from 2 to 6 and stops because 6 + 4 exceeds the 8 bytes.
    const std::vector<std::vector<char>> refused = {
        {},
        {'\x89', 'P', 'N', 'G'},                                          // cut short
        std::vector<char>(24, 'x'),                                        // no signature
        {'\xFF', '\xD8', '\xFF', '\xDA', '\x00', '\x02', '\xFF', '\xD9'},  // JPEG without a frame header
    };
    for (const std::vector<char>& bytes : refused) EXPECT_FALSE(readImageHeader(bytes).has_value());
}

}  // namespace
