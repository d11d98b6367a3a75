#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace tarvo {
namespace {

// The data folder is found from the program's own place: beside it in a build folder, in the
// shared folder for games when installed (or unpacked anywhere), whichever is there.
TEST(PathsTest, DataFolderBesideTheProgramElseInTheInstalledPlace) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("tarvo-paths-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "build" / "data");
    fs::create_directories(root / "usr" / "games");
    fs::create_directories(root / "usr" / "share" / "games" / "tarvo");

    EXPECT_EQ(Paths::dataDirFor(root / "build"), root / "build" / "data");
    EXPECT_EQ(Paths::dataDirFor(root / "usr" / "games"), root / "usr" / "share" / "games" / "tarvo");
    // Neither there: the installed place, so the error names where the data belongs.
    EXPECT_EQ(Paths::dataDirFor(root / "elsewhere" / "bin"), root / "elsewhere" / "share" / "games" / "tarvo");
    // A data file, not a folder, beside the program is no data folder.
    fs::create_directories(root / "odd");
    { std::ofstream(root / "odd" / "data") << "x"; }
    EXPECT_EQ(Paths::dataDirFor(root / "odd"), root / "share" / "games" / "tarvo");
    fs::remove_all(root);
}

}  // namespace
}  // namespace tarvo
