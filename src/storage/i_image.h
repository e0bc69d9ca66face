#pragma once
#include <vector>

// An image the page shows, fetched from its source on each request.
class IImage {
public:
    virtual ~IImage() = default;
    // Whether the image is animated; no source of the program has such images.
    virtual bool IsAnimated() = 0;
    virtual std::vector<char> GetData() = 0;
};
