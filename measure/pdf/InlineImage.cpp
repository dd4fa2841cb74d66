/*
 * Reads an inline image's dictionary to learn how long its data is, then moves the reader past
 * that data. SkipInlineImage tracks the current key and the nesting depths and passes values
 * outside nested dictionaries to ReadInlineImageValue, which records them in an InlineImage.
 * DataLength then turns the record into a byte count where it can. Without a count, or when
 * skipping by it fails, the reader's own SkipInlineImage takes over.
 */
#include "InlineImage.h"

#include <cmath>
#include <optional>
#include <string>

namespace measure {
namespace {

// What an inline image's dictionary says of its data's length.
struct InlineImage {
  double width = 0.0, height = 0.0, bitsPerComponent = 0.0;
  int components = 0;  // 0: unknown, such as a named colour space
  bool mask = false, filtered = false;
  double length = -1.0;  // /L, where given

  // The data's length in bytes, where the dictionary fixes it.
  std::optional<std::size_t> DataLength() const {
    // A stated length wins even for filtered data, whose size does not follow from the pixels.
    if (length >= 0.0) return Bytes(length);
    if (filtered) return std::nullopt;
    // A mask has one bit per pixel, whatever the dictionary says of components and depth.
    const int perPixel = mask ? 1 : components;
    const double bits = mask ? 1.0 : bitsPerComponent;
    if (perPixel == 0 || !(width > 0.0) || !(height > 0.0) || !(bits > 0.0)) return std::nullopt;
    // Each row is rounded up to whole bytes before the rows are multiplied: 10 pixels of one 1-bit
    // component take 2 bytes, so 4 rows take 8 bytes, not 5.
    return Bytes(std::ceil(width * bits * perPixel / 8.0) * height);
  }

 private:
  static std::optional<std::size_t> Bytes(double value) {
    // NaN fails the first test, and the upper bound keeps the cast within a 64-bit std::size_t.
    if (!(value >= 0.0) || value > 1e15) return std::nullopt;
    return static_cast<std::size_t>(value);
  }
};

int ComponentsOf(const std::string& colourSpace) {
  if (colourSpace == "/G" || colourSpace == "/DeviceGray" || colourSpace == "/CalGray" || colourSpace == "/I" ||
      colourSpace == "/Indexed") {
    return 1;
  }
  if (colourSpace == "/RGB" || colourSpace == "/DeviceRGB" || colourSpace == "/CalRGB") return 3;
  if (colourSpace == "/CMYK" || colourSpace == "/DeviceCMYK") return 4;
  return 0;
}

void ReadInlineImageValue(const std::string& key, const QPDFTokenizer::Token& token, bool inArray, InlineImage& image) {
  double number = 0.0;
  const bool isNumber = TokenNumber(token, number);
  if (key == "/W" || key == "/Width") {
    if (isNumber && !inArray) image.width = number;
  } else if (key == "/H" || key == "/Height") {
    if (isNumber && !inArray) image.height = number;
  } else if (key == "/BPC" || key == "/BitsPerComponent") {
    if (isNumber && !inArray) image.bitsPerComponent = number;
  } else if (key == "/L" || key == "/Length") {
    if (isNumber && !inArray) image.length = number;
  } else if (key == "/IM" || key == "/ImageMask") {
    image.mask = token.getType() == QPDFTokenizer::tt_bool && token.getValue() == "true";
  } else if (key == "/F" || key == "/Filter") {
    if (token.getType() == QPDFTokenizer::tt_name) image.filtered = true;
  } else if (key == "/CS" || key == "/ColorSpace") {
    // An indexed space's array starts with /I or /Indexed: one component.
    if (token.getType() == QPDFTokenizer::tt_name && image.components == 0) {
      image.components = ComponentsOf(inArray && (token.getValue() == "/I" || token.getValue() == "/Indexed")
                                          ? "/I"
                                          : (inArray ? "" : token.getValue()));
    }
  }
}

}  // namespace

bool SkipInlineImage(TokenReader& reader) {
  InlineImage image;
  std::string key;
  int arrayDepth = 0, dictionaryDepth = 0;
  for (;;) {
    const QPDFTokenizer::Token token = reader.Next();
    const auto type = token.getType();
    if (type == QPDFTokenizer::tt_eof || reader.Overlong(token)) return false;
    if (token.isWord("ID")) break;
    if (type == QPDFTokenizer::tt_dict_open) ++dictionaryDepth;
    // The end of the outermost nested dictionary is the end of a value, so the next name is a key
    // again.
    if (type == QPDFTokenizer::tt_dict_close && dictionaryDepth > 0 && --dictionaryDepth == 0) key.clear();
    if (dictionaryDepth > 0 || type == QPDFTokenizer::tt_dict_close) continue;
    if (type == QPDFTokenizer::tt_array_open) {
      // The names in the array set this again, so an empty filter array leaves the data unfiltered
      // and its length computable.
      if (arrayDepth++ == 0 && (key == "/F" || key == "/Filter")) image.filtered = false;
      continue;
    }
    if (type == QPDFTokenizer::tt_array_close) {
      if (arrayDepth > 0 && --arrayDepth == 0) key.clear();
      continue;
    }
    // A name is a key only while no key waits for its value: in /CS /RGB the first name becomes
    // the key and the second its value.
    if (arrayDepth == 0 && type == QPDFTokenizer::tt_name && key.empty()) {
      key = token.getValue();
      continue;
    }
    ReadInlineImageValue(key, token, arrayDepth > 0, image);
    if (arrayDepth == 0) key.clear();
  }
  if (const auto length = image.DataLength()) {
    if (reader.SkipInlineImageOf(*length)) return true;
  }
  return reader.SkipInlineImage();
}

}  // namespace measure
