// Writing the picture of a shot: both formats, and the errors a user can cause.
#include "apps/table_demo/table_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace table_demo {
namespace {

// Each test gets its own empty folder before it runs and loses it afterwards, so a file found
// there can only come from that test. Cases start from Shot and change what they need.
class TablePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    dir_ = std::filesystem::temp_directory_path() / ("table_picture_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static TablePicture Shot() {
    TablePicture p;
    p.surfaceMin = {-1.27f, -0.635f};
    p.surfaceMax = {1.27f, 0.635f};
    p.cushions.push_back({{-1.188f, 0.635f}, {-0.065f, 0.635f}});
    p.pockets.push_back({{0.0f, 0.669f}, 0.066f});
    TablePicture::BallPath cue;
    cue.number = 0;
    cue.radius = 0.028575f;
    cue.path = {{-0.635f, 0.0f}, {0.6f, 0.0f}, {0.2f, 0.3f}};
    cue.collisions = {{0.6f, 0.0f}};
    // The nine ball starts as a copy of the cue ball, so it keeps the same radius and the
    // collision at (0.6, 0); number, path and pocketed are set anew.
    TablePicture::BallPath nine = cue;
    nine.number = 9;
    nine.path = {{0.635f, 0.0f}, {0.0f, 0.635f}};
    nine.pocketed = true;
    p.balls = {cue, nine};
    return p;
  }

  // A file that can't be opened reads as an empty string, so the caller's comparison fails instead
  // of throwing. Binary mode matters for the PNG check, whose signature holds both "\r\n" and a
  // lone "\n".
  std::string Read(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir_;
};

TEST_F(TablePictureTest, WritesPngAndSvgByTheNamesExtension) {
  // The upper-case extension is deliberate: the format must be chosen without regard to case.
  const auto png = dir_ / "shot.PNG";
  ASSERT_EQ(WriteTablePicture(Shot(), png.string()), "");
  EXPECT_EQ(Read(png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  const auto svg = dir_ / "shot.svg";
  ASSERT_EQ(WriteTablePicture(Shot(), svg.string()), "");
  const std::string text = Read(svg);
  EXPECT_NE(text.find("<svg"), std::string::npos);
  EXPECT_NE(text.find("</svg>"), std::string::npos);
}

TEST_F(TablePictureTest, RefusesWhatItCannotWriteWithTheFilesName) {
  struct Case {
    std::string path;
    bool emptySurface;
    const char* says;
  };
  const Case cases[] = {
      {(dir_ / "shot.jpg").string(), false, "must end in .png or .svg"},
      {(dir_ / "shot").string(), false, "must end in .png or .svg"},
      {(dir_ / "missing" / "shot.png").string(), false, "cannot write picture"},
      {(dir_ / "missing" / "shot.svg").string(), false, "cannot write picture"},
      {(dir_ / "empty.png").string(), true, "playing surface is empty"},
  };
  for (const Case& c : cases) {
    TablePicture p = Shot();
    // Maximum equal to minimum gives a surface of zero width and height, while the path itself
    // stays writable.
    if (c.emptySurface) p.surfaceMax = p.surfaceMin;
    const std::string error = WriteTablePicture(p, c.path);
    EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(c.path)) << c.path;
  }
}

}  // namespace
}  // namespace table_demo
