#include "templates/template_images.h"

#include <gtest/gtest.h>

#include <set>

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

    TemplateImageNames expected{{L"background", L"background.jpg"}};
    for (const wchar_t* image : pngImages) expected[image] = std::wstring(image) + L".png";
    for (const wchar_t* code : flagCodes)
        expected[std::wstring(L"flag-") + code] = std::wstring(L"lang-") + code + L".png";
    EXPECT_EQ(names, expected);
}

TEST(TemplateImages, EveryInterfaceLanguageHasAFlag) {
    const TemplateImageNames names = templateImageNames();
    for (const std::wstring& language : templateStringLanguages())
        EXPECT_TRUE(names.count(L"flag-" + language)) << "no flag for a language of the page";
}

TEST(TemplateImages, NoTwoImagesShareAResource) {
    std::set<std::wstring> resources;
    for (const auto& [image, resource] : templateImageNames())
        EXPECT_TRUE(resources.insert(resource).second) << "shared resource";
}

}  // namespace
