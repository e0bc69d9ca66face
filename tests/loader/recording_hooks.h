#pragma once
// The system's loader hooks, watched: what was reserved and released, which
// libraries were loaded and freed, which entry points ran. Libraries named in
// `inMemory` are served from memory by the loader itself instead of the system.
#include <map>
#include <string>
#include <vector>

#include "loader/module_image.h"

class RecordingHooks {
public:
    RecordingHooks();
    RecordingHooks(const RecordingHooks&) = delete;
    RecordingHooks& operator=(const RecordingHooks&) = delete;

    loader::LoaderHooks hooks;

    struct EntryCall {
        uintptr_t function;
        uint32_t reason;
    };
    std::vector<uintptr_t> reservations;  // addresses of whole reservations made
    std::vector<EntryCall> entryCalls;
    std::vector<std::string> librariesLoaded;
    int librariesOpen = 0;
    std::vector<uint16_t> ordinalsAsked;
    // Library name -> DLL bytes mapped by the loader when the image imports it.
    std::map<std::string, std::vector<uint8_t>> inMemory;

private:
    loader::LoaderHooks system_;
    std::vector<loader::ModuleImage*> mapped_;
};

// The bytes of a file; empty when it cannot be read.
std::vector<uint8_t> readDll(const std::string& path);

// True when nothing is mapped at [address, address + size): the range can be
// reserved (and is released again).
bool rangeIsFree(uintptr_t address, size_t size);
