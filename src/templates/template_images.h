#pragma once
// The page's images: image key (as the page asks for it after
// "template-images:") -> name of the program's data resource holding it.
#include <string>
#include <unordered_map>

using TemplateImageNames = std::unordered_map<std::wstring, std::wstring>;

TemplateImageNames templateImageNames();
