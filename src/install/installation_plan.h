#pragma once
// Everything an automatic installation will do, worked out and checked
// before anything is written: where each file goes, which archives and
// configuration files change, how many bytes move. A plan that has problems
// is refused as a whole.
#include <cstdint>
#include <string>
#include <vector>

#include "install/game_path.h"
#include "install/installer_configuration.h"

namespace install {

struct PlannedFile {
    ConfigurationFile entry;  // the description's file item
    Target target;            // normalised, model substituted
    std::wstring fullPath;    // as the system finds it (letter case resolved)
    std::string entryName;    // name inside the archive (ASCII), for archive targets
    uint64_t newSize = 0;     // bytes of the package's chunk
    bool exists = false;      // replaces something there
    uint64_t oldSize = 0;     // bytes it replaces
};

struct PlannedArchive {
    std::wstring relative;          // normalised archive path
    std::wstring fullPath;          // as the system finds it
    std::vector<size_t> files;      // indexes into InstallationPlan::files, in description order
    std::vector<std::string> names; // entry names, in the same order
};

struct PlannedEdits {
    std::wstring relative;  // normalised configuration file path
    std::wstring fullPath;
    std::vector<ConfigurationLineEdit> edits;  // in description order
    uint64_t size = 0;
};

struct InstallationPlan {
    std::vector<PlannedFile> files;
    std::vector<PlannedArchive> archives;  // in order of first use
    std::vector<PlannedEdits> editedFiles; // in order of first use
    std::vector<std::string> problems;     // empty when the installation may go ahead

    uint64_t newBytes() const;
    uint64_t savedBytes() const;
};

}  // namespace install
