#pragma once
// A mod's files are named after the model it was made for; installed for
// another model, a file whose name begins with the old model's name takes the
// new one's instead ("models\infernus.dff" -> "models\cheetah.dff").
#include <string>

// Stands for "not set" in either name.
inline constexpr const wchar_t* kNoSubstitution = L"NULL_THIS_NAME_NEVER_EXISTS";

// `path` with its file name's leading `oldName` (exact, case-sensitive)
// replaced by `newName`; unchanged when either name is unset or both are equal.
std::wstring substituteModel(const std::wstring& path, const std::wstring& oldName, const std::wstring& newName);
