#pragma once

// The spell sheet "pz/spells_sheet.csv": which spell prototype and which two
// button pictures each spell key of the HUD has. Columns: a flag ("#" skips
// the line), the spell id, the two image paths, the key, an extra number.

#include <memory>
#include <string>
#include <vector>

namespace render
{
class Image;
}

namespace zv
{
struct PZSpellInfo
{
    PZSpellInfo();
    ~PZSpellInfo(); // where the image type is complete

    std::string imageName1;
    std::string imageName2;
    int spellId = 0; // a row of the ammo sheet
    int key = 0;     // what a spell button finds its row by
    int extra = 0;
    std::unique_ptr<render::Image> image1;
    std::unique_ptr<render::Image> image2;
};

class PZSpellSheet
{
public:
    static constexpr const wchar_t* kSheetPath = L"pz/spells_sheet.csv";

    // Reads kSheetPath.
    PZSpellSheet();
    explicit PZSpellSheet(const std::wstring& path);

    // The rows of a sheet's text, images loaded at once; a line with fewer
    // than six fields is skipped with a log line naming source.
    void parse(const std::string& text, const std::wstring& source);
    // The first row with that key, or null.
    const PZSpellInfo* findByKey(int key) const;

    const std::vector<std::unique_ptr<PZSpellInfo>>& rows() const { return mRows; }

private:
    std::vector<std::unique_ptr<PZSpellInfo>> mRows;
};
}
