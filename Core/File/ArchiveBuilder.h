#pragma once

#include "Core/Base/Result.h"

#include <string>

namespace file
{
// Packs the loose files under a prefix folder (relative to the working
// folder) into an lwpack archive. The archive is written to a temporary file
// and renamed over the old one only when complete, so a failed pack keeps the
// previous archive. Failures are logged with the file concerned. A prefix
// folder that is missing or holds no files never replaces an existing
// archive (Error); with no archive yet it gives an archive of header only.
LWResultEnum BuildArchive(const std::wstring& prefix, const std::wstring& archiveFile);

// Rebuilds the archive of every entry of the file manager's mount table, in
// ascending prefix order; the first failure stops and is returned (the "--pack" run).
LWResultEnum BuildArchives();
}
