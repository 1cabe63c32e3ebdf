/*
 * Writes a file through one FileStreamCreator and reads it back through another, checking sizes,
 * seeks and refused writes. Create reports failure by its result and leaves the stream pointer
 * null. The paths are absolute, so no test here changes the working folder.
 */
#include "Core/File/FileStream.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(FileStream, WritesReadsAndSeeksAFile)
{
    test::TempFolder folder;
    std::wstring path(folder.Path().begin(), folder.Path().end());
    path += L"/data.bin";

    file::FileStreamCreator writer(path, file::FileAccessWrite, file::FileCreateAlways);
    std::unique_ptr<base::Stream> out;
    ASSERT_EQ(writer.Create(out), LWResultEnum::Ok);
    EXPECT_EQ(out->Write("0123456789", 10), 10u);
    // Destroys the writing stream before the same file is opened for reading.
    out.reset();

    file::FileStreamCreator reader(path, file::FileAccessRead, file::FileOpenExisting);
    std::unique_ptr<base::Stream> in;
    ASSERT_EQ(reader.Create(in), LWResultEnum::Ok);
    EXPECT_EQ(in->Size(), 10u);
    EXPECT_FALSE(in->IsEnd());
    EXPECT_EQ(in->Seek(-3, base::SeekOrigin::End), 7u);
    char buffer[8] = {};
    // The seek left the position at 10 - 3 = 7, so three of the eight bytes asked for remain.
    EXPECT_EQ(in->Read(buffer, 8), 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(in->Write("x", 1), 0u); // opened for reading only
}

TEST(FileStream, CreatorReportsAMissingFile)
{
    test::TempFolder folder;
    std::wstring path(folder.Path().begin(), folder.Path().end());
    file::FileStreamCreator creator(path + L"/missing.bin", file::FileAccessRead, file::FileOpenExisting);
    std::unique_ptr<base::Stream> out;
    EXPECT_EQ(creator.Create(out), LWResultEnum::Error);
    EXPECT_EQ(out, nullptr);
}
