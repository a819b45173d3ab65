#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/render/Sprite.hpp"
#include "tests/support/TempDir.hpp"

using namespace engine;

namespace {

// A sprite's size comes from its SVG root element: width and height, else the viewBox.
class SpriteSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.File("art"));
    Assets::SetRoot(dir.Path());
  }
  void TearDown() override { Assets::SetRoot(""); }
  SpriteRef Load(const std::string& svg) {
    const std::string name = "s" + std::to_string(next++);
    std::ofstream(dir.File("art/" + name + ".svg")) << svg;
    return Assets::GetSprite(name);
  }
  testing_support::TempDir dir;
  LogCapture log;
  int next = 0;
};

TEST_F(SpriteSizeTest, ReadsTheRootElementsSize) {
  struct Case {
    const char* svg;
    float width, height;
  } cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 10 5"><rect/></svg>)", 100, 50},
      {"<svg width='64px'\n     height = '32.5px'>", 64, 32.5f},
      // Only a viewBox; separated by spaces or commas, with a negative origin.
      {R"(<svg viewBox="0 0 1080 1920">)", 1080, 1920},
      {R"(<svg viewBox=" -10, -20,  300,400 ">)", 300, 400},
      // A stroke-width or data-height on the root is no size of it.
      {R"(<svg stroke-width="3" data-height="9" viewBox="0 0 40 30">)", 40, 30},
      // A zero or missing height falls back to the viewBox.
      {R"(<svg width="80" height="0" viewBox="0 0 8 6">)", 8, 6},
      // A prologue and a comment before the root element.
      {"<?xml version=\"1.0\"?>\n<!-- art -->\n<svg width=\"12\" height=\"7\">", 12, 7},
  };
  for (const Case& c : cases) {
    SpriteRef sprite = Load(c.svg);
    ASSERT_NE(sprite, nullptr) << c.svg;
    EXPECT_FLOAT_EQ(sprite->size.x, c.width) << c.svg;
    EXPECT_FLOAT_EQ(sprite->size.y, c.height) << c.svg;
  }
}

TEST_F(SpriteSizeTest, NoSizeIsAnErrorNotAnEmptySprite) {
  for (const char* svg : {R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="5" height="5"/></svg>)",
                          R"(<svg viewBox="0 0 10">)", R"(<svg width="10" height="x" viewBox="0 0 0 0">)",
                          "<html>no svg</html>"}) {
    EXPECT_EQ(Load(svg), nullptr) << svg;
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "cannot read the size"), 4);
}

}  // namespace
