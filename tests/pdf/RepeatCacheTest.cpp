// The caches that spare the writer repeated work give exactly what the work
// itself gives: formatted numbers byte for byte, option lists value for value.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Failure.h"
#include "OptionList.h"
#include "PdfFormat.h"

namespace {

using varnholt::pdf::AppendNumber;
using varnholt::pdf::NumberCache;

std::string Formatted(double value) {
  std::string text;
  AppendNumber(text, value);
  return text;
}

// Values whose bit patterns differ in one place only, the zeros, numbers too
// long to keep, and many more values than the cache has room for, each asked
// for again later: every answer must match a fresh formatting.
TEST(NumberCacheTest, AnswersExactlyAsTheFormatterAcrossReplacements) {
  std::vector<double> values = {0.0,
                                -0.0,
                                1e-300,
                                -1e-300,
                                1.0,
                                std::nextafter(1.0, 2.0),
                                std::nextafter(1.0, 0.0),
                                28.346456692913385,
                                28.34645669291342,
                                std::numeric_limits<double>::max(),
                                -std::numeric_limits<double>::max(),
                                2147483648.0,
                                0.1,
                                0.30000000000000004};
  std::mt19937_64 random(7);
  for (int i = 0; i < 5000; ++i) {
    // Random bits over the whole finite range, and small numbers as pages have them.
    // (Tiny ones all read "0", which would hide a wrong hit.)
    double value = std::bit_cast<double>(random());
    if (!std::isfinite(value) || std::fabs(value) < 1e-30) value = 1.5;
    values.push_back(value);
    values.push_back(static_cast<double>(random() % 200000) / 64.0 - 1000.0);
  }
  NumberCache cache;
  std::string cached;
  const auto expectSame = [&](double value) {
    cached.clear();
    cache.Append(cached, value);
    ASSERT_EQ(cached, Formatted(value)) << "bits " << std::bit_cast<std::uint64_t>(value);
  };
  for (int pass = 0; pass < 3; ++pass) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Revisit recent values too, as pages do, so that hits are exercised.
      for (const std::size_t at : {i, i / 2, i > 3 ? i - 3 : i}) ASSERT_NO_FATAL_FAILURE(expectSame(values[at]));
    }
    // And every value once more after all the replacements.
    for (const double value : values) ASSERT_NO_FATAL_FAILURE(expectSame(value));
  }
  // It appends, as the formatter does.
  cached = "x ";
  cache.Append(cached, 0.5);
  EXPECT_EQ(cached, "x 0.5");
}

TEST(TextLineOptionCacheTest, AChangedListIsReadAgainAndARefusedOneIsNotKept) {
  varnholt::pdf::TextLineOptionCache cache;
  struct Step {
    const char* list;
    double across;  // NaN: the list is refused
    double up;
  };
  const double refused = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Step> steps = {
      {"position {50 50}", 50, 50},    {"position {50 50}", 50, 50}, {"position {0 100}", 0, 100},
      {"position {50 50", refused, 0}, {"position {0 100}", 0, 100}, {"", 0, 0},
      {"position 25", 25, 25},         {"position {50 50}", 50, 50}, {"bogus 1", refused, 0},
      {"position {50 50}", 50, 50},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.list);
    if (std::isnan(step.across)) {
      EXPECT_THROW(cache.Parse(step.list), varnholt::pdf::Failure);
      continue;
    }
    const auto position = cache.Parse(step.list);
    EXPECT_EQ(position.acrossWidth, step.across);
    EXPECT_EQ(position.upCapHeight, step.up);
  }
}

}  // namespace
