// Draws the game's pictures from the text sources of a folder into the data
// root (see README.md beside this file for the source format):
//     LayoutGen <source folder> <data root> <stamp file>
// Reads <source folder>/palette.txt and every *.sprites, *.layout and
// *.levels file below it (in that order of kinds, each kind in path order;
// a level line names a level file, whose picture it draws), writes the documents,
// removes what the previous run wrote and this one did not (so a renamed
// layer leaves no stale picture to be packed), then writes the stamp: the
// list of written files. Same sources, same bytes.

#include "Documents.h"
#include "Palette.h"
#include "Source.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct SourceFile
{
    std::string name; // relative to the source folder, for messages
    std::vector<layoutgen::Statement> statements;
};

SourceFile Load(const fs::path& folder, const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw layoutgen::SourceError("cannot read " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    const std::string name = fs::relative(file, folder).generic_string();
    return {name, layoutgen::ParseSource(name, text.str())};
}

// The files a stamp lists, one a line; none when there is no stamp.
std::set<std::string> StampedFiles(const std::string& stamp)
{
    std::set<std::string> files;
    std::ifstream in(stamp, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            files.insert(line);
    return files;
}

// Removes a file an earlier run wrote, and the folders it leaves empty.
void RemoveStale(const fs::path& root, const std::string& file)
{
    // A stamp is ours, but a path that climbs out of the data root is never followed.
    if (file.find("..") != std::string::npos || fs::path(file).is_absolute())
        return;
    std::error_code error;
    fs::remove(root / file, error);
    for (fs::path folder = (root / file).parent_path(); folder != root && fs::is_empty(folder, error);
         folder = folder.parent_path())
        fs::remove(folder, error);
}

// Every file below folder with the extension, in path order.
std::vector<fs::path> FilesWith(const fs::path& folder, const std::string& extension)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}
}

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: LayoutGen <source folder> <data root> <stamp file>\n"
                             "  e.g. LayoutGen Content/draw build/data build/layoutgen.stamp\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const std::string root = argv[2], stamp = argv[3];
    try
    {
        if (!fs::is_directory(folder))
            throw layoutgen::SourceError("no source folder " + folder.string());
        // The sources are kept to the end: layouts draw from their statements.
        std::vector<SourceFile> sources;
        sources.push_back(Load(folder, folder / "palette.txt"));
        layoutgen::Palette palette;
        palette.Read(sources.back().statements);
        std::vector<fs::path> sprites = FilesWith(folder, ".sprites"), layouts = FilesWith(folder, ".layout"),
                              levels = FilesWith(folder, ".levels");
        sources.reserve(1 + sprites.size() + layouts.size() + levels.size());
        layoutgen::Documents documents(palette);
        for (const fs::path& file : sprites)
        {
            sources.push_back(Load(folder, file));
            documents.ReadSprites(sources.back().statements);
        }
        for (const fs::path& file : layouts)
        {
            sources.push_back(Load(folder, file));
            documents.ReadLayout(sources.back().statements);
        }
        for (const fs::path& file : levels)
        {
            sources.push_back(Load(folder, file));
            documents.ReadLevels(sources.back().statements, file.parent_path());
        }
        const std::set<std::string> before = StampedFiles(stamp);
        const std::vector<std::string> written = documents.Write(root);
        const std::set<std::string> now(written.begin(), written.end());
        for (const std::string& file : before)
            if (!now.count(file))
                RemoveStale(root, file);
        std::string list;
        for (const std::string& file : written)
            list += file + "\n";
        std::ofstream out(stamp, std::ios::binary);
        out << list;
        out.close();
        if (!out)
            throw layoutgen::SourceError("cannot write " + stamp);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "LayoutGen: %s\n", error.what());
        return 1;
    }
    return 0;
}
