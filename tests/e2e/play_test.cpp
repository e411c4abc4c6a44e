// Whole games through the real program, offscreen: taps and keys on the real screens, as a
// player would. Every run keeps its screenshots, scene dumps and data folder in
// <build>/e2e-artifacts/<test>/, which a passing run leaves in place for a look.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "platform/headless_driver.h"
#include "platform/json.h"
#include "platform/sdl/png.h"
#include "scenes/scene_names.h"

namespace {

namespace fs = std::filesystem;
using platform::sdl::RgbImage;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One object of a scene dump: its path and its rectangle in window pixels.
struct Dumped {
  std::string path;
  float x = 0, y = 0, width = 0, height = 0;
  std::string text;
  int CenterX() const { return static_cast<int>(x + width / 2); }
  int CenterY() const { return static_cast<int>(y + height / 2); }
};

[[maybe_unused]] std::optional<Dumped> FindInDump(const fs::path& dump, const std::string& path) {
  std::ifstream in(dump);
  for (std::string line; std::getline(in, line);) {
    const auto json = platform::ParseOrderedJson(line);
    if (!json || !json->is_object() || json->value("path", "") != path) continue;
    Dumped d;
    d.path = path;
    const auto& r = (*json)["rect"];
    d.x = r.value("x", 0.0f);
    d.y = r.value("y", 0.0f);
    d.width = r.value("width", 0.0f);
    d.height = r.value("height", 0.0f);
    d.text = json->value("text", "");
    return d;
  }
  return std::nullopt;
}

// All texts of a dump, one string.
[[maybe_unused]] std::string DumpTexts(const fs::path& dump) {
  std::string all;
  std::ifstream in(dump);
  for (std::string line; std::getline(in, line);) {
    const auto json = platform::ParseOrderedJson(line);
    if (json && json->is_object() && json->contains("text")) all += json->value("text", "") + "\n";
  }
  return all;
}

// Where an object of a screen is drawn in a window of `size`, worked out by the same scenes run
// headless: the center of its rectangle in window pixels.
struct Spot {
  int x = 0, y = 0, width = 0;
};
Spot WhereIs(const char* scene, const std::string& path, platform::PixelSize size = {540, 960}) {
  platform::HeadlessDriver driver(size);
  kolumo_app::RegisterScenes(driver.GetRuntime());
  driver.Load(scene);
  driver.Run(0.5f);
  const platform::Rect r = driver.RectOf(path);
  const auto& canvas = driver.GetRuntime().GetCanvas();
  const platform::Vector2 center = canvas.CanvasToPixel({r.x + r.width / 2, r.y - r.height / 2});
  return {static_cast<int>(center.x), static_cast<int>(center.y),
          static_cast<int>(r.width * canvas.ScaleFactor())};
}

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const fs::path& png, int x, int y) {
  RgbImage image;
  std::string error;
  if (!platform::sdl::ReadPng(png.string(), image, error)) return {-1, -1, -1};
  const auto p = image.At(x, y);
  return {p.r, p.g, p.b};
}

bool Near(Rgb got, Rgb want, int tolerance = 12) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

// The default theme's colors that the checks look for.
constexpr Rgb MAIN_BACKGROUND{7, 11, 29};
constexpr Rgb SELECTED_BUTTON{255, 83, 91};
constexpr Rgb SPECIAL_BUTTON{255, 187, 83};

class Play : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(KOLUMO_E2E_ARTIFACTS) / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
  }

  fs::path Artifact(const std::string& name) const { return dir_ / name; }
  // Whether a choice of the setup screen is lit in a screenshot of it.
  bool Lit(const std::string& png, const std::string& choice) const {
    const Spot spot =
        WhereIs(kolumo_scenes::MATCH_SETUP_SCENE, "MatchSetup/Page/" + choice + "/Face");
    return Near(PixelAt(Artifact(png), spot.x - spot.width / 3, spot.y), SELECTED_BUTTON);
  }

  // Runs the program offscreen on a fresh data folder with `script` (artifact names in it are
  // written as @name); returns its exit status and keeps what it printed.
  int Run(std::string script, const std::string& size = "540x960") {
    for (std::size_t at; (at = script.find('@')) != std::string::npos;) {
      std::size_t end = script.find_first_of(" \n", at);
      const std::string name = script.substr(at + 1, end - at - 1);
      script.replace(at, end - at, Artifact(name).string());
    }
    const fs::path file = Artifact("script.txt");
    std::ofstream(file) << script;
    const std::string command =
        "timeout 240 '" + std::string(KOLUMO_EXE) + "' --offscreen --size " + size +
        " --data-dir '" + (dir_ / "data").string() + "' --script '" + file.string() + "' 2>&1";
    output_.clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 512> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe))
      output_ += buffer.data();
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string SettingsFile() const { return ReadText(dir_ / "data" / "match_settings.json"); }

  fs::path dir_;
  std::string output_;
};

TEST_F(Play, TheMenuSetupAndBackRoadKeepsTheFileOfTheLastStartedMatchOnly) {
  ASSERT_EQ(Run(R"(wait 0.5
screenshot @menu.png
tap MainMenu/Page/Buttons/Play
wait 0.5
tap MatchSetup/Page/Width/Buttons/5
tap MatchSetup/Page/WinRow/Buttons/3
wait 0.3
screenshot @setup.png
tap MatchSetup/Page/Header/Back
wait 0.5
screenshot @menu-again.png
quit
)"),
            0)
      << output_;
  EXPECT_FALSE(fs::exists(dir_ / "data" / "match_settings.json")) << "Back writes nothing";

  const Spot play = WhereIs(kolumo_scenes::START_SCENE, "MainMenu/Page/Buttons/Play/Face");
  EXPECT_TRUE(Near(PixelAt(Artifact("menu.png"), play.x + play.width / 3, play.y), SPECIAL_BUTTON));
  EXPECT_TRUE(Near(PixelAt(Artifact("menu.png"), 5, 5), MAIN_BACKGROUND));
  const Spot five =
      WhereIs(kolumo_scenes::MATCH_SETUP_SCENE, "MatchSetup/Page/Width/Buttons/5/Face");
  EXPECT_TRUE(Near(PixelAt(Artifact("setup.png"), five.x, five.y - 10), SELECTED_BUTTON));
  EXPECT_TRUE(fs::exists(Artifact("menu-again.png")));
}

TEST_F(Play, TheLevelLastsForTheRunButANewRunStartsAtThree) {
  ASSERT_EQ(Run(R"(wait 0.5
tap MainMenu/Page/Buttons/Play
wait 0.5
tap MatchSetup/Page/Level/Buttons/5
tap MatchSetup/Page/Header/Back
wait 0.5
tap MainMenu/Page/Buttons/Play
wait 0.5
screenshot @same-run.png
quit
)"),
            0)
      << output_;
  EXPECT_TRUE(Lit("same-run.png", "Level/Buttons/5"));
  EXPECT_FALSE(Lit("same-run.png", "Level/Buttons/3"));

  ASSERT_EQ(Run(R"(wait 0.5
tap MainMenu/Page/Buttons/Play
wait 0.5
screenshot @next-run.png
quit
)"),
            0)
      << output_;
  EXPECT_TRUE(Lit("next-run.png", "Level/Buttons/3"));
  EXPECT_FALSE(Lit("next-run.png", "Level/Buttons/5"));
}

}  // namespace
