// Facts about the running program and its user, the same in kind on every
// platform.
#include "platform/system_info.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/locale_language.h"
#include "platform/text_encoding.h"

namespace {

// The path must be shorter than 260 characters, name an existing regular file, and end in a file
// name that begins with the test program's prefix.
TEST(SystemInfo, TheExecutablePathNamesThisProgram) {
    const auto path = platform::executablePath();
    ASSERT_TRUE(path) << path.error().message();
    EXPECT_LT(path->size(), 260u);
    EXPECT_EQ(platform::fileKind(*path).error(), std::error_code());
    EXPECT_EQ(*platform::fileKind(*path), platform::FileKind::File);
    // find_last_of takes either separator; when there is none, npos + 1 wraps to 0 and the whole
    // path is the name.
    const std::wstring name = path->substr(path->find_last_of(L"\\/") + 1);
    EXPECT_EQ(name.rfind(L"gearsmithy_tests", 0), 0u) << platform::wideToUtf8Lossy(name);
}

TEST(SystemInfo, TheLanguageIsTheFirstPartOfALocaleName) {
    struct Case {
        const wchar_t* locale;
        const wchar_t* language;
    };
    // The cases keep a leading code of two or three Latin letters, lowercased, before "_", "-",
    // "." or "@"; one letter, seven letters, digits, a leading "_", non-Latin letters, "C" and
    // "POSIX" all fall back to "en".
    const Case cases[] = {
        {L"ru_RU.UTF-8", L"ru"}, {L"ru-RU", L"ru"},      {L"ru", L"ru"},        {L"de_DE@euro", L"de"},
        {L"pt_BR", L"pt"},       {L"EN_us", L"en"},      {L"ast_ES", L"ast"},   {L"fr.UTF-8", L"fr"},
        {L"", L"en"},            {L"C", L"en"},          {L"C.UTF-8", L"en"},   {L"POSIX", L"en"},
        {L"e", L"en"},           {L"russian", L"en"},    {L"de1_DE", L"en"},    {L"/usr/lib/locale", L"en"},
        {L"_RU", L"en"},         {L"\u0440\u0443", L"en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::localeLanguage(c.locale), c.language) << platform::wideToUtf8Lossy(c.locale);
}

// The user's language must already be a bare code, since localeLanguage returns it unchanged.
TEST(SystemInfo, TheUserHasALanguageAlways) {
    const std::wstring language = platform::userLanguage();
    EXPECT_EQ(platform::localeLanguage(language), language);
}

// The test program is unsigned, so the size is read successfully and is zero.
TEST(SystemInfo, AnUnsignedProgramHasNoCertificateArea) {
    const auto size = platform::ownCertificateAreaSize();
    ASSERT_TRUE(size) << size.error().message();
    EXPECT_EQ(*size, 0u);
}

}  // namespace
