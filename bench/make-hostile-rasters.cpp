// Writes the rasters of tests/measure/HostileRasters.h, each made to exhaust
// or fool the raster front, into the folder given, for bench/measure-hostile
// to time framepages measure on them. Prints each file's name.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "HostileRasters.h"

namespace {

// Binary mode keeps the bytes as made, and opening replaces an older file of that name. The stream
// closes on return, so the file is complete when main resizes one.
void Write(const std::filesystem::path& path, const hostile::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// The folder must exist already, as nothing here creates it.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-hostile-rasters FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  // Only 64 zero bytes lie behind the size the header declares: 80000 x 31250 is 2.5 billion
  // pixels, at 16-bit RGBA 20 GB.
  const auto idat = [] { return hostile::Chunk("IDAT", hostile::Deflated(hostile::Bytes(64, 0))); };
  const struct {
    const char* name;
    // A function rather than the bytes, so that each raster is built on its turn in the loop and
    // freed before the next.
    std::function<hostile::Bytes()> make;
  } files[] = {
      {"png-80000x31250-at-100-dpi.png", [&] { return hostile::Png(80000, 31250, 8, 0, 100, {idat()}); }},
      {"png-16-bit-rgba-80000x31250.png", [&] { return hostile::Png(80000, 31250, 16, 6, 2400, {idat()}); }},
      {"png-6-ztxt-of-250-mb.png",
       [&] {
         const hostile::PngChunk text = hostile::InflatingText(250'000'000);
         // This image is complete, unlike idat's: 1000 rows of one filter byte and 1000 white
         // samples, 1,001,000 bytes in all. The six copies of the text chunk are the load.
         hostile::Bytes row(1 + 1000, 255);
         row[0] = 0;  // no filter
         hostile::Bytes rows;
         for (int y = 0; y < 1000; ++y) rows.insert(rows.end(), row.begin(), row.end());
         return hostile::Png(1000, 1000, 8, 0, 300,
                             {text, text, text, text, text, text, hostile::Chunk("IDAT", hostile::Deflated(rows))});
       }},
      {"g4-50000-at-100-dpi.tif", [] { return hostile::WhiteG4Tiff(50000, 50000, 100, 1); }},
      {"g4-50000-at-300-dpi.tif", [] { return hostile::WhiteG4Tiff(50000, 50000, 300, 1); }},
      {"g4-1000-pages-one-strip.tif", [] { return hostile::WhiteG4Tiff(50000, 50000, 2400, 1000); }},
      {"g4-50-pages-one-strip.tif", [] { return hostile::WhiteG4Tiff(50000, 50000, 2400, 50); }},
      {"tiff-1001-sheets.tif", [] { return hostile::WhiteG4Tiff(100, 100, 300, 1001); }},
      {"pwg-137-pages-of-50000.pwg", [] { return hostile::WhitePwg(50000, 50000, 2400, 137); }},
      {"jpeg-10000-scans.jpg", [] { return hostile::ProgressiveJpeg(256, 256, 300, 10000); }},
  };
  for (const auto& file : files) {
    Write(folder / file.name, file.make());
    std::printf("%s\n", file.name);
  }
  // Eight private tags, each 200 MB of one hole: sparse, so the hole costs no disk.
  std::vector<hostile::TiffTag> tags;
  // The tags are numbered 65000 to 65007, and all point at the same offset, 1,048,576.
  for (std::uint16_t i = 0; i < 8; ++i)
    tags.push_back({static_cast<std::uint16_t>(65000 + i), 7, 200'000'000, 1u << 20});
  const std::filesystem::path tagged = folder / "tiff-8-private-tags-of-200-mb.tif";
  Write(tagged, hostile::WhiteG4Tiff(2000, 2000, 300, 1, tags));
  // The file must reach the end of the tags' data: 1,048,576 + 200,000,000 = 201,048,576 bytes.
  // This has to follow Write, which would cut the file short again.
  std::filesystem::resize_file(tagged, (1u << 20) + 200'000'000u);
  std::printf("%s\n", tagged.filename().c_str());
  return 0;
}
