#include "errors/application_exception.h"

std::wstring errorMessageText(const ApplicationException& e) {
    return L"Name:\t" + e.name + L"\n\nAbout:\t" + e.text + L" " + e.info;
}
