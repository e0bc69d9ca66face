/*
 * Wraps the system loader hooks so a test can see what the loader did. Each hook notes what it saw
 * in the public vectors and counters, then forwards to the saved system hooks with a null user
 * pointer. Libraries named in inMemory are instead mapped from bytes with loader::mapModuleImage
 * and remembered in mapped_. Procedure lookups and frees on those handles therefore go to the
 * module functions rather than the system. Every hook reaches this object through hooks.user, so a
 * copy would still point at the original.
 */
#include "loader/recording_hooks.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "loader/system_hooks.h"
#include "platform/module_memory.h"

namespace {

// The hooks are captureless lambdas, so they convert to plain function pointers and can reach the
// recorder only through the user pointer set in the constructor.
RecordingHooks& self(void* user) { return *static_cast<RecordingHooks*>(user); }

}  // namespace

RecordingHooks::RecordingHooks() : system_(loader::systemHooks()) {
    // Copying the system hooks first leaves every field not replaced below pointing at the system
    // implementation.
    hooks = system_;
    hooks.user = this;
    hooks.allocate = [](uintptr_t address, size_t size, uint32_t type, uint32_t protection, void* user) {
        auto& r = self(user);
        void* memory = r.system_.allocate(address, size, type, protection, nullptr);
        // Only successful calls that carry the reserve flag are recorded, so a commit into an
        // existing reservation adds nothing.
        if (memory && (type & loader::kMemReserve)) r.reservations.push_back(reinterpret_cast<uintptr_t>(memory));
        return memory;
    };
    hooks.loadLibrary = [](const char* name, void* user) -> void* {
        auto& r = self(user);
        r.librariesLoaded.push_back(name);
        void* library = nullptr;
        // If mapping fails, library stays null, so librariesOpen is not counted up and the error
        // is dropped.
        if (auto it = r.inMemory.find(name); it != r.inMemory.end()) {
            loader::LoadError error;
            auto* module = loader::mapModuleImage(it->second.data(), it->second.size(), r.system_, error);
            if (module) r.mapped_.push_back(module);
            library = module;
        } else {
            library = r.system_.loadLibrary(name, nullptr);
        }
        if (library) ++r.librariesOpen;
        return library;
    };
    hooks.procedure = [](void* library, const char* name, uint16_t ordinal, void* user) -> uintptr_t {
        auto& r = self(user);
        if (!name) r.ordinalsAsked.push_back(ordinal);
        // A handle found in mapped_ came from mapModuleImage; any other handle belongs to the
        // system.
        const auto found = std::find(r.mapped_.begin(), r.mapped_.end(), library);
        if (found == r.mapped_.end()) return r.system_.procedure(library, name, ordinal, nullptr);
        loader::LoadError error;
        auto* module = static_cast<loader::ModuleImage*>(library);
        return name ? loader::findModuleExport(module, name, error) : loader::findModuleOrdinal(module, ordinal, error);
    };
    hooks.freeLibrary = [](void* library, void* user) {
        auto& r = self(user);
        // The count drops before the handle is looked up, so every free is counted whichever way
        // it is released.
        --r.librariesOpen;
        if (auto found = std::find(r.mapped_.begin(), r.mapped_.end(), library); found != r.mapped_.end()) {
            r.mapped_.erase(found);
            loader::freeModule(static_cast<loader::ModuleImage*>(library));
        } else {
            r.system_.freeLibrary(library, nullptr);
        }
    };
    hooks.callEntry = [](uintptr_t function, uintptr_t base, uint32_t reason, void* user) {
        auto& r = self(user);
        r.entryCalls.push_back({function, reason});
        return r.system_.callEntry(function, base, reason, nullptr);
    };
}

std::vector<uint8_t> readDll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from parsing as a function
    // declaration; a file that cannot be opened yields an empty vector.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool rangeIsFree(uintptr_t address, size_t size) {
    // A non-null probe is taken to mean the range was free, and it is released at once so the
    // check leaves nothing mapped.
    void* probe = platform::allocatePages(address, size, loader::kMemReserve, loader::kPageNoAccess);
    if (!probe) return false;
    platform::releasePages(probe, 0, loader::kMemRelease);
    return true;
}
