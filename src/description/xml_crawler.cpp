/*
 * Descends from start through the first child of each path name; a missing step, a null start or
 * an empty path gives null.
 */
#include "description/xml_crawler.h"

#include <tinyxml2.h>

const tinyxml2::XMLElement* XMLCrawler::Find(const std::vector<std::string>& path,
                                             const tinyxml2::XMLElement* start) const {
    const tinyxml2::XMLElement* at = start;
    for (const std::string& name : path) {
        if (!at) return nullptr;
        at = at->FirstChildElement(name.c_str());
    }
    return path.empty() ? nullptr : at;
}
