#include "templates/template_images.h"

namespace {

// Images stored as PNG under their own name.
constexpr const wchar_t* kPngImages[] = {
    L"bg-close-hover", L"bg-close-modal", L"bg-control",     L"bg-control-modal", L"bg-description",
    L"bg-dismiss",     L"bg-form",        L"bg-img",         L"bg-label",         L"bg-language",
    L"bg-minimize-hover", L"bg-option-info", L"bg-page",     L"bg-replace",       L"bg-replace-group-active",
    L"bg-scrn",        L"bg-shadow",      L"bg-sys",         L"logo",             L"logo-ru",
};

// Flags for the language dialog: more than the interface offers, so a new
// interface language needs no new image.
constexpr const wchar_t* kFlagCodes[] = {
    L"ar", L"az", L"de", L"en", L"es", L"et", L"fi", L"fr", L"hy", L"it", L"ja", L"ka",
    L"kk", L"lt", L"lv", L"pl", L"pt", L"ru", L"sv", L"tr", L"uk", L"vi", L"zh",
};

}  // namespace

TemplateImageNames templateImageNames() {
    TemplateImageNames names{{L"background", L"background.jpg"}};
    for (const wchar_t* image : kPngImages) names.emplace(image, std::wstring(image) + L".png");
    for (const wchar_t* code : kFlagCodes)
        names.emplace(std::wstring(L"flag-") + code, std::wstring(L"lang-") + code + L".png");
    return names;
}
