#pragma once

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes. WorkIn() also makes it the working folder until
// then, for code that resolves paths against the data root.

#include <string>

namespace test
{
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    void WorkIn();
    const std::string& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

    // Writes a file (creating missing folders) and reads one back; paths are relative to the folder.
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::string mPath;
    std::string mPreviousWorkingFolder;
};
}
