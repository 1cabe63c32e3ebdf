#pragma once

// Shared by the fuzz targets: a private folder for the readers that take
// files rather than bytes, and the default data for the readers that need
// the rest of the game's data beside the input. The folder is made once per
// process, is the root of the per-user container (so readers reach it by
// absolute paths, and libFuzzer's relative paths keep working) and goes at
// exit.

#include <cstddef>
#include <cstdint>
#include <string>

namespace file
{
class UserDataFileContainer;
}

namespace fuzz
{
// The folder's path, with a trailing '/'.
const std::string& WorkFolder();
// The per-user container, rooted at the folder.
file::UserDataFileContainer& WorkContainer();
// Writes (replaces) a file under the folder, making missing folders.
void WriteFile(const std::string& name, const uint8_t* data, size_t size);
// Mounts the default data's archive under "pz/", from the data root named by
// LW_FUZZ_DATA (Tools/fuzz.sh sets it). Without it, or without the archive,
// "pz/" paths find nothing and the target runs over no data; logged once.
void MountDefaultData();
}
