#pragma once

// Writes compact JSON straight into a string, member by member, as
// nlohmann::json's dump() writes the same values, without building them as
// json values first: numbers as it writes them ("12.0", "0.001", "1e-05",
// null when not finite), strings escaped the same way. Bytes that are not
// UTF-8 become U+FFFD, where dump() would throw.

#include <string>
#include <string_view>

namespace measure {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view key);  // a plain name: written as it is, not escaped
  JsonWriter& Number(double value);       // null when not finite
  JsonWriter& Integer(long long value);
  JsonWriter& Unsigned(unsigned long long value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  JsonWriter& String(std::string_view text);
  // A value already written as JSON elsewhere.
  JsonWriter& Raw(std::string_view json);

 private:
  void BeforeValue();

  std::string& out_;
  bool afterKey_ = false;
  bool needsComma_ = false;
};

// The pieces on their own, appended to `out`.
void AppendJsonNumber(std::string& out, double value);
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace measure
