/*
 * Checks that WritePng and ReadPng agree on the pixels of an RGB image, and that both return false
 * with an error text when they cannot do their work. The fixture gives a test its own folder under
 * the system's temporary directory and deletes it with its contents afterwards.
 */
#include "platform/sdl/png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform::sdl {
namespace {

class PngFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's name, so tests of this fixture do not share files.
    dir_ = std::filesystem::temp_directory_path() /
           ("kolumo_png_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

TEST_F(PngFiles, WrittenImageReadsBackPixelForPixel) {
  RgbImage image;
  image.width = 3;
  image.height = 2;
  image.rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  std::string error;
  ASSERT_TRUE(WritePng(Path("a.png"), image, error)) << error;
  RgbImage back;
  ASSERT_TRUE(ReadPng(Path("a.png"), back, error)) << error;
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.rgb, image.rgb);
  // Three bytes a pixel, row by row: column 2 of row 1 starts at byte (1 * 3 + 2) * 3 = 15, which
  // holds 70.
  EXPECT_EQ(back.At(2, 1).r, 70);
}

TEST_F(PngFiles, BadInputIsRefusedWithAReason) {
  std::string error;
  RgbImage image;
  EXPECT_FALSE(WritePng(Path("empty.png"), image, error));
  EXPECT_FALSE(error.empty());

  // A valid one-pixel image, so the folder that does not exist is the only reason left to fail.
  image.width = 1;
  image.height = 1;
  image.rgb = {1, 2, 3};
  error.clear();
  EXPECT_FALSE(WritePng(Path("no/such/folder/a.png"), image, error));
  EXPECT_NE(error.find("no/such/folder"), std::string::npos) << error;

  {
    // The inner block closes the stream, so the text is on disk before ReadPng opens the file.
    std::ofstream out(Path("text.png"));
    out << "not a picture";
  }
  error.clear();
  EXPECT_FALSE(ReadPng(Path("text.png"), image, error));
  EXPECT_NE(error.find("text.png"), std::string::npos) << error;

  error.clear();
  EXPECT_FALSE(ReadPng(Path("missing.png"), image, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace platform::sdl
