#pragma once

// Writes PDF files object by object, as a hostile or careless producer would:
// shapes that libqpdf's own writer would refuse or repair (a page tree 30,000
// levels deep, a page object that cannot be parsed), and a million objects in
// object streams without building them in memory first.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace testpdf {

class RawPdf {
 public:
  // A new object's number; its body can be given now or later with Set.
  int Add(std::string body = "null");
  void Set(int number, std::string body);
  // A stream object; `deflate` compresses the data and names the filter.
  int AddStream(const std::string& data, const std::string& dictionaryEntries = "", bool deflate = false);

  // Stream objects stay where they are; with `objectStreams`, every other
  // object goes into compressed object streams and the cross-reference table
  // becomes a cross-reference stream.
  void Write(const std::filesystem::path& path, int catalog, bool objectStreams = false) const;

 private:
  struct Object {
    std::string body;
    bool stream = false;
  };
  std::vector<Object> objects_;
};

std::string Deflate(const std::string& data);
std::string Reference(int number);  // "n 0 R"

// A default test page's content (230 x 317 mm, inner frame 210 x 297 mm at 10, 10)
// as framepages writes it, for a page whose font is /F1.
extern const char* const kTestPageContent;
extern const char* const kTestPageMediaBox;

}  // namespace testpdf
