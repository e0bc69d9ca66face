#pragma once
// What the page shows, as the model builds it and the view receives it.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "description/mod_strings.h"
#include "install/install_settings.h"
#include "storage/i_image.h"
#include "templates/template_strings.h"

// Image key -> image.
using TemplateImages = std::unordered_map<std::wstring, std::shared_ptr<IImage>>;
// The mod's screenshots, in the description's order.
using ModImages = std::vector<std::shared_ptr<IImage>>;

// One model the player may choose to replace.
struct ModModel {
    std::shared_ptr<IImage> image;
    std::wstring name;      // the model's key, what the installation receives
    std::wstring label;     // display name in the page's language
    std::wstring tagLabel;  // display name of its group in that language
    bool isDefault = false; // the model the mod was made for
};
