// The yardstick for framepages: the same default test pages written the way
// one would without a library, in one file. stdio, "%.4f" numbers, one flat
// /Kids array, offsets counted from fprintf's return values, no fsync and no
// temporary file. Usage: minimal-writer OUTPUT PAGES

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Helvetica-Bold advance widths (1/1000 em) of the characters the pages use.
int GlyphWidth(char c) {
  switch (c) {
    case ' ':
    case '.': return 278;
    case 'T': return 611;
    case 'P': return 667;
    case 't': return 333;
    case 'g':
    case 'p': return 611;
    default: return 556;  // digits, a, e, s, x
  }
}

double TextWidth(const char* text, double size) {
  int units = 0;
  for (const char* c = text; *c != '\0'; ++c) units += GlyphWidth(*c);
  return units * size / 1000.0;
}

constexpr double kCapHeight = 729.0;
constexpr double kPointsPerMm = 72.0 / 25.4;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: minimal-writer OUTPUT PAGES\n");
    return 2;
  }
  const long pages = std::strtol(argv[2], nullptr, 10);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || pages < 1) {
    std::perror(argv[1]);
    return 1;
  }
  static char buffer[256 * 1024];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);

  // The default page: 230 x 317 mm, inner frame 210 x 297 mm 10 mm in, 0.1 mm lines.
  const double width = 230.0 * kPointsPerMm;
  const double height = 317.0 * kPointsPerMm;
  const double left = 10.0 * kPointsPerMm;
  const double top = (317.0 - 10.0) * kPointsPerMm;
  const double right = left + 210.0 * kPointsPerMm;
  const double bottom = top - 297.0 * kPointsPerMm;
  const char* sizeLine = "230.00 x 317.00";

  // 1 catalog, 2 pages, 3 font, 4 info, then a page and its content per page.
  std::vector<long> offsets(5 + 2 * static_cast<std::size_t>(pages));
  long at = std::fprintf(out, "%%PDF-1.4\n%%\xE2\xE3\xCF\xD3\n");
  static char content[2048];
  char pageLine[64];
  for (long page = 0; page < pages; ++page) {
    const long object = 5 + 2 * page;
    std::snprintf(pageLine, sizeof pageLine, "Test page Page %ld", page + 1);
    const int length = std::snprintf(
        content, sizeof content,
        "BT\n/F1 40 Tf\n%.4f %.4f Td\n(%s)Tj\nET\n"
        "BT\n/F1 20 Tf\n%.4f %.4f Td\n(%s)Tj\nET\n"
        "%.4f w\n"
        "0 0 m\n0 %.4f l\n%.4f %.4f l\n%.4f 0 l\n0 0 l\nS\n"
        "%.4f %.4f m\n%.4f %.4f l\n%.4f %.4f l\n%.4f %.4f l\n%.4f %.4f l\nS\n",
        width / 2 - TextWidth(pageLine, 40) / 2, height / 2 - kCapHeight * 40 / 1000 / 2, pageLine,
        width / 2 - TextWidth(sizeLine, 20) / 2, height / 3 - kCapHeight * 20 / 1000 / 2, sizeLine, 0.1 * kPointsPerMm,
        height, width, height, width, left, top, left, bottom, right, bottom, right, top, left, top);
    offsets[static_cast<std::size_t>(object)] = at;
    at += std::fprintf(out, "%ld 0 obj<</Type/Page/Parent 2 0 R/Contents %ld 0 R>>endobj\n", object, object + 1);
    offsets[static_cast<std::size_t>(object + 1)] = at;
    at += std::fprintf(out, "%ld 0 obj<</Length %d>>stream\n", object + 1, length);
    at += static_cast<long>(std::fwrite(content, 1, static_cast<std::size_t>(length), out));
    at += std::fprintf(out, "\nendstream\nendobj\n");
  }

  offsets[1] = at;
  at += std::fprintf(out, "1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n");
  offsets[2] = at;
  at +=
      std::fprintf(out, "2 0 obj<</Type/Pages/Count %ld/MediaBox[0 0 %.4f %.4f]/Resources<</Font<</F1 3 0 R>>>>/Kids[",
                   pages, width, height);
  for (long page = 0; page < pages; ++page) at += std::fprintf(out, "%s%ld 0 R", page ? " " : "", 5 + 2 * page);
  at += std::fprintf(out, "]>>endobj\n");
  offsets[3] = at;
  at +=
      std::fprintf(out, "3 0 obj<</Type/Font/Subtype/Type1/BaseFont/Helvetica-Bold/Encoding/WinAnsiEncoding>>endobj\n");
  offsets[4] = at;
  at += std::fprintf(out,
                     "4 0 obj<</Creator(Morvantic)/Author(Quennet)/Title(PDF test page)"
                     "/Producer(minimal writer)>>endobj\n");

  const long xref = at;
  std::fprintf(out, "xref\n0 %zu\n0000000000 65535 f\r\n", offsets.size());
  for (std::size_t object = 1; object < offsets.size(); ++object)
    std::fprintf(out, "%010ld 00000 n\r\n", offsets[object]);
  std::fprintf(out, "trailer\n<</Size %zu/Root 1 0 R/Info 4 0 R>>\nstartxref\n%ld\n%%%%EOF\n", offsets.size(), xref);
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
