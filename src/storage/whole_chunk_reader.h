#pragma once
// Reads one chunk of a container whole, in steps of 1 MiB. A missing chunk
// fails with REPACKER_STORAGE_GET_STREAM_FOR_READING.
#include <string>
#include <vector>

#include "storage/i_base_storage.h"

std::vector<char> ReadWholeChunk(IBaseStorage& storage, const std::wstring& name);
