/*
 * Feeds tables of input and expected output to the path functions, which work on the text alone.
 * Each table mixes both kinds of slash with empty and separator-only paths or missing parts, as
 * these decide the edge cases.
 */
#include "Core/Base/Path.h"

#include <gtest/gtest.h>


namespace
{
struct PathCase
{
    const wchar_t* input;
    const wchar_t* expected;
};

void Check(const char* name, std::wstring (*operation)(const std::wstring&), std::initializer_list<PathCase> cases)
{
    // The function name and input go into the failure message, since all rows share this one line.
    for (const PathCase& c : cases)
        EXPECT_EQ(operation(c.input), c.expected) << name << " of \"" << testing::PrintToString(std::wstring(c.input)) << '"';
}
}

TEST(Path, NormalizeFolderPath)
{
    // A run of trailing separators shrinks to one, but a path made only of separators becomes
    // empty, not "/".
    Check("NormalizeFolderPath", base::NormalizeFolderPath,
          {{L"a\\b//", L"a/b/"}, {L"/", L""}, {L"", L""}, {L"\\\\/", L""}, {L"a", L"a/"}, {L"a/b/", L"a/b/"},
           {L"/abs\\x", L"/abs/x/"}});
}

TEST(Path, ForwardSlashesAndTrailingSeparators)
{
    Check("ToForwardSlashes", base::ToForwardSlashes, {{L"a\\b\\c.x", L"a/b/c.x"}, {L"", L""}});
    Check("RemoveTrailingSeparators", base::RemoveTrailingSeparators,
          {{L"a/b/\\/", L"a/b"}, {L"//", L""}, {L"a", L"a"}, {L"", L""}});
}

TEST(Path, FolderParts)
{
    Check("GetFolder", base::GetFolder,
          {{L"pz/levels/a.xml", L"pz/levels/"}, {L"a\\b", L"a\\"}, {L"file", L""}, {L"dir/", L"dir/"}});
    // A drive without a separator right after it gives no folder: "C:a/b" yields "", while
    // "pz/a.xml" yields "pz/".
    Check("GetFolderWithoutDrive", base::GetFolderWithoutDrive,
          {{L"C:/games/data/a.xml", L"/games/data/"}, {L"C:\\a", L"\\"}, {L"C:a/b", L""}, {L"C:file", L""},
           {L"pz/a.xml", L"pz/"}, {L"file", L""}});
}

TEST(Path, FileNameParts)
{
    Check("GetFileName", base::GetFileName,
          {{L"pz/levels/a.xml", L"a.xml"}, {L"a\\b.c", L"b.c"}, {L"file", L"file"}, {L"dir/", L""}});
    // Only the last extension is cut, and a leading dot does not start one.
    Check("GetFileNameWithoutExtension", base::GetFileNameWithoutExtension,
          {{L"button/play.png", L"play"}, {L"file.tar.gz", L"file.tar"}, {L"dir/.hidden", L".hidden"},
           {L"dir.x/file", L"file"}, {L"name", L"name"}, {L"a\\b.c", L"b"}});
    Check("GetExtension", base::GetExtension,
          {{L"dir.x/file", L""}, {L"file.tar.gz", L".gz"}, {L"a/b.png", L".png"}, {L"dir.x\\file", L""},
           {L"noext", L""}, {L"trailing.", L"."}});
}
