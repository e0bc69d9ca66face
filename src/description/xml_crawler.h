#pragma once
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class IXMLCrawler {
public:
    virtual ~IXMLCrawler() = default;
    virtual const tinyxml2::XMLElement* Find(const std::vector<std::string>& path,
                                             const tinyxml2::XMLElement* start) const = 0;
};

// Follows a path of element names, always through the first element of each
// name; nothing when a step is missing.
class XMLCrawler : public IXMLCrawler {
public:
    const tinyxml2::XMLElement* Find(const std::vector<std::string>& path,
                                     const tinyxml2::XMLElement* start) const override;
};
