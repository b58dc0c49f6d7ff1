// Text files on Windows: UTF-8 paths, a full disk through the layer's hook.
#include "platform/text_file.h"

#include <windows.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/native_file.h"
#include "platform/output_file.h"
#include "tests/platform/windows_files.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;
using testing::FailureOf;
using testing::ReadAll;
using testing::TFailure;
using testing::U8;
using testing::WindowsFiles;

TEST_F(WindowsFiles, AChineseFolderName)
{
    const fs::path folder = dir / u8"暴雨";
    fs::create_directory(folder);
    const std::string path = U8(folder / "raindata.txt");
    EXPECT_EQ(path.substr(path.size() - 19), "\xe6\x9a\xb4\xe9\x9b\xa8\\raindata.txt");
    WriteLines(path, 2);
    EXPECT_EQ(ReadAll(folder / "raindata.txt"), "0.1234\r\n0.1234\r\n");

    TOutputFile e;
    e.Create(U8(folder / u8"雨.csv"));
    e.WriteLine("a");
    e.Commit();
    EXPECT_EQ(ReadAll(folder / u8"雨.csv"), "a\r\n");
}

// A full disk: the write-out that finds no room fails with 112, at a full
// buffer or at the closing, and what went out before stays.
TEST_F(WindowsFiles, AFullDiskThroughTheHook)
{
    const std::string p = U8(dir / "raindata.txt");
    const std::size_t lines = 2 * TTextFile::kBufferSize / 8;  // "0.1234\r\n"
    for (const long long space : {0LL, 100LL, static_cast<long long>(TTextFile::kBufferSize) + 3}) {
        SCOPED_TRACE(space);
        native::SetDiskSpaceForTests(space);
        const TFailure f = FailureOf([&] { WriteLines(p, static_cast<int>(lines)); });
        native::SetDiskSpaceForTests(-1);
        EXPECT_EQ(f.code, 112);
        EXPECT_EQ(f.message, "I/O error 112");
        EXPECT_EQ(fs::file_size(dir / "raindata.txt"), static_cast<std::uintmax_t>(space));
        // No handle is left behind: the file can be written again.
        EXPECT_EQ(FailureOf([&] { WriteLines(p, 1); }).code, 0);
    }
}

}  // namespace
}  // namespace chicago
