/*
 * Checks that floats survive the trip through JSON text unchanged, that keys keep the order in
 * which they were added, and that unreadable text gives an empty result.
 */
#include "platform/json.h"

#include <gtest/gtest.h>

namespace {

TEST(Json, FloatsAreWrittenInTheirShortestFormAndReadBackExactly) {
  const float channel = 235.0f / 255.0f;  // 0.92156863
  EXPECT_EQ(platform::ShortestFloat(channel), "0.92156863");
  EXPECT_EQ(platform::ShortestFloat(1.0f), "1");
  EXPECT_EQ(platform::ShortestFloat(0.5f), "0.5");

  platform::FloatJson color;
  color["r"] = channel;
  color["g"] = 0.0f;
  color["b"] = 1.0f;
  color["a"] = 0.1f;
  const std::string text = color.dump();
  // Whole numbers keep a ".0" here, though ShortestFloat writes 1.0f as plain "1". Going through
  // double would have spelled 0.1f as 0.10000000149011612.
  EXPECT_EQ(text, R"({"r":0.92156863,"g":0.0,"b":1.0,"a":0.1})");

  const auto parsed = platform::ParseFloatJson(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)["r"].get<float>(), channel);
  EXPECT_EQ((*parsed)["a"].get<float>(), 0.1f);
}

TEST(Json, OrderedKeysStayInInsertionOrderAndBadTextGivesNothing) {
  platform::OrderedJson settings;
  settings["Piece"] = 1;
  settings["Opponent"] = 2;
  settings["AITime"] = 0;
  // Sorted keys would have put AITime first.
  EXPECT_EQ(settings.dump(), R"({"Piece":1,"Opponent":2,"AITime":0})");
  EXPECT_FALSE(platform::ParseOrderedJson("{\"Piece\":"));
  EXPECT_FALSE(platform::ParseFloatJson(""));
  EXPECT_TRUE(platform::ParseOrderedJson(R"({"boardWidth":9})"));
}

}  // namespace
