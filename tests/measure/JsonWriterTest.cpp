// The JSON writer against nlohmann's dump() of the same values, and its
// output read back by nlohmann's parser.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "JsonWriter.h"

namespace {

using Json = nlohmann::ordered_json;

// The append function adds to the string it is given, so each call starts from an empty one and
// returns this value's text alone.
std::string OurNumber(double value) {
  std::string out;
  measure::AppendJsonNumber(out, value);
  return out;
}

std::string OurString(std::string_view text) {
  std::string out;
  measure::AppendJsonString(out, text);
  return out;
}

TEST(JsonWriter, WritesNumbersAsDumpDoes) {
  std::mt19937_64 random(16);
  std::uniform_real_distribution<double> mm(-3000.0, 3000.0);
  // A failed ASSERT leaves only this lambda, so the loops below go on to their next value.
  const auto check = [](double value) { ASSERT_EQ(OurNumber(value), Json(value).dump()) << value; };
  for (int i = 0; i < 200000; ++i) {
    const double value = mm(random);
    // Adding 0.0 turns a negative zero into a plain one: -0.0004 rounds to -0.0 here, which would
    // print as "-0.0".
    check(std::round(value * 1000.0) / 1000.0 + 0.0);  // mm as reported
    check(std::round(value * 1e6) / 1e6 + 0.0);        // scales as reported
    check(value);
    // Random bits taken as a double reach magnitudes far outside the mm range, subnormals
    // included; NaN and infinity are left to the next test.
    std::uint64_t bits = random();
    double any = 0.0;
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any)) check(any);
  }
  // The ends overshoot the range of a double on purpose: 1e-330 underflows to 0, and 1e310
  // overflows to infinity, which dump() writes as null.
  for (int exponent = -330; exponent <= 310; ++exponent) check(1.5 * std::pow(10.0, exponent));
  // Some of these sit on either side of dump()'s switch to exponents: 0.0001 stays plain, 0.00001
  // becomes 1e-05.
  for (const double value : {0.0, -0.0, 1.0, -1.0, 1e15, 1e16, 123456789012345.0, 1234567890123456.0, 0.0001, 0.00001,
                             std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min()}) {
    check(value);
  }
}

TEST(JsonWriter, WritesNonFiniteNumbersAsNull) {
  for (const double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(OurNumber(value), "null");
    EXPECT_EQ(Json(value).dump(), "null");
  }
}

TEST(JsonWriter, EscapesStringsAsDumpDoes) {
  std::string everyAsciiByte;
  // The loop starts at 0, so the string holds a NUL byte, which the writer must escape and not
  // take for the end.
  for (int c = 0; c < 0x80; ++c) everyAsciiByte += static_cast<char>(c);
  for (const std::string& text : {std::string(), everyAsciiByte, std::string("Maße \"A4\" \\ 10 µm, ½, 𝄞, \x7f"),
                                  std::string("\xEF\xBF\xBD and \xF4\x8F\xBF\xBF")}) {
    EXPECT_EQ(OurString(text), Json(text).dump());
  }
}

TEST(JsonWriter, ReplacesWhatIsNotUtf8) {
  // dump() throws on these; the writer puts U+FFFD for each byte it cannot take.
  const std::string replacement = "\xEF\xBF\xBD";
  // The count is per byte, not per broken sequence: the cut-short E2 82 gives two replacements,
  // while the '.' after E9 is kept.
  for (const auto& [bytes, expected] : std::vector<std::pair<std::string, std::string>>{
           {"caf\xE9.pdf", "caf" + replacement + ".pdf"},
           {"\xC0\xAF", replacement + replacement},                                      // overlong '/'
           {"\xED\xA0\x80", replacement + replacement + replacement},                    // a surrogate
           {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},  // beyond U+10FFFF
           {"ab\xE2\x82", "ab" + replacement + replacement},                             // cut short
           {"\xFF", replacement}}) {
    EXPECT_THROW((void)Json(bytes).dump(), nlohmann::json::type_error);
    const std::string written = OurString(bytes);
    // With no dump() to compare against, the output goes through the parser, which also throws if
    // it is not valid JSON.
    EXPECT_EQ(Json::parse(written).get<std::string>(), expected);
  }
}

TEST(JsonWriter, NestsObjectsAndArraysAsDumpDoes) {
  std::string out;
  measure::JsonWriter json(out);
  json.BeginObject().Key("sheet").Integer(-3).Key("images").Unsigned(18446744073709551615ULL);
  json.Key("corners").BeginArray();
  json.BeginArray().Number(1.5).Number(-0.25).EndArray().BeginArray().EndArray();
  json.EndArray();
  json.Key("inner").BeginObject().EndObject().Key("ok").Bool(true).Key("no").Bool(false).Key("none").Null();
  json.Key("raw").Raw(R"({"a":[1,2]})").Key("text").String("x");
  json.EndObject();
  // ordered_json keeps insertion order, so these assignments must follow the order of the Key
  // calls above.
  Json expected;
  expected["sheet"] = -3;
  expected["images"] = 18446744073709551615ULL;
  expected["corners"] = Json::array({Json::array({1.5, -0.25}), Json::array()});
  expected["inner"] = Json::object();
  expected["ok"] = true;
  expected["no"] = false;
  expected["none"] = nullptr;
  // The outer braces become an object because their one element is a pair led by a string; {1, 2}
  // has no leading string and stays an array.
  expected["raw"] = {{"a", {1, 2}}};
  expected["text"] = "x";
  EXPECT_EQ(out, expected.dump());
}

}  // namespace
