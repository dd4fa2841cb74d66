#pragma once

// Turns a fuzzer's bytes into values. Every read succeeds: past the end it
// gives zeros and empty texts, so any byte string decodes to something.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace fuzzing {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool AtEnd() const { return at_ >= size_; }

  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

  // Little-endian from the next sizeof(T) bytes.
  template <typename T>
  T Unsigned() {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value = static_cast<T>(value | static_cast<T>(T{Byte()} << (8 * i)));
    return value;
  }

  std::int32_t Int32() { return static_cast<std::int32_t>(Unsigned<std::uint32_t>()); }

  // A whole number from lowest to highest.
  int IntIn(int lowest, int highest) {
    const auto span = static_cast<std::uint32_t>(highest - lowest) + 1u;
    return lowest + static_cast<int>(Unsigned<std::uint16_t>() % span);
  }

  // Mostly plausible lengths, often the values at and beyond every limit.
  double Double() {
    switch (Byte() % 8) {
      case 0: {  // any bit pattern: NaNs, infinities, subnormals, the huge and the tiny
        const auto bits = Unsigned<std::uint64_t>();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      case 1: return kSpecial[Byte() % std::size(kSpecial)];
      case 2: return static_cast<double>(Int32()) * 1e-3;
      default: return static_cast<double>(static_cast<std::int16_t>(Unsigned<std::uint16_t>())) * 0.125;
    }
  }

  // Up to maxLength bytes, any values.
  std::string Text(std::size_t maxLength) {
    const std::size_t length = Unsigned<std::uint16_t>() % (maxLength + 1);
    std::string text;
    while (text.size() < length && !AtEnd()) text.push_back(static_cast<char>(Byte()));
    return text;
  }

  // One of a few meaningful texts, or any bytes.
  template <std::size_t N>
  std::string Choice(const char* const (&known)[N], std::size_t maxLength = 40) {
    const std::uint8_t pick = Byte();
    if (pick < 192) return known[pick % N];
    return Text(maxLength);
  }

 private:
  static constexpr double kSpecial[] = {0.0,
                                        -0.0,
                                        1.0,
                                        -1.0,
                                        3.0,
                                        14400.0,
                                        2.9999999999999996,
                                        14400.000000000002,
                                        1.0583333333333333,  // 3 points in mm
                                        5080.0,              // 14400 points in mm
                                        757.5528,
                                        757.55280000000005,
                                        3.4e38,
                                        3.4028234663852886e38,
                                        1e300,
                                        -1e300,
                                        1e-300,
                                        1.1754943508222875e-38,
                                        1e-40,
                                        4.9406564584124654e-324,
                                        2147483647.0,
                                        2147483648.0,
                                        -2147483649.0,
                                        757614333.0,
                                        757614334.0,  // where the whole-point conversion meets the 32-bit range
                                        std::numeric_limits<double>::max(),
                                        std::numeric_limits<double>::lowest(),
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::quiet_NaN(),
                                        -std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::signaling_NaN()};

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace fuzzing
