/*
 * Writes the font either as one object that names a standard font, or as a chain of three in which
 * the font refers to its descriptor and the descriptor to the font data. The two extra numbers are
 * taken before anything is written, because each reference comes ahead of the object it points to.
 */
#include "FontObjects.h"

#include "PdfFormat.h"

namespace varnholt::pdf {

void WriteFontObjects(ObjectWriter& writer, std::uint64_t number, const OpenTypeFont* embedded) {
  if (embedded == nullptr) {
    writer.WriteObject(number, "<</Type/Font/Subtype/Type1/BaseFont/Helvetica-Bold/Encoding/WinAnsiEncoding>>");
    return;
  }
  const OpenTypeFont& font = *embedded;
  const std::uint64_t descriptor = writer.NewObjectNumber();
  const std::uint64_t fontFile = writer.NewObjectNumber();
  std::string& out = writer.BeginObject(number);
  out += "<</Type/Font/Subtype/Type1/BaseFont";
  AppendName(out, font.postScriptName);
  out += "/FirstChar 32/LastChar 255/Widths[";
  // The array has to match FirstChar and LastChar: 255 - 32 + 1 = 224 widths.
  for (std::size_t code = 32; code <= 255; ++code) {
    if (code != 32) out.push_back(' ');
    AppendNumber(out, font.widths[code]);
  }
  out += "]/Encoding/WinAnsiEncoding/FontDescriptor ";
  AppendReference(out, descriptor);
  out += ">>endobj\n";

  // The returned reference is dropped: out is taken to be the writer's one buffer for both
  // objects.
  writer.BeginObject(descriptor);
  out += "<</Type/FontDescriptor/FontName";
  AppendName(out, font.postScriptName);
  // Nonsymbolic (its glyphs are the Latin set WinAnsi names), fixed pitch and italic as the font says.
  const int flags = 32 | (font.fixedPitch ? 1 : 0) | (font.italicAngle != 0.0 ? 64 : 0);
  // An upright proportional font gives 32, a fixed-pitch italic one 32 + 1 + 64 = 97.
  out += "/Flags ";
  AppendNumber(out, flags);
  out += "/FontBBox[";
  for (std::size_t i = 0; i < 4; ++i) {
    if (i != 0) out.push_back(' ');
    AppendNumber(out, font.boundingBox[i]);
  }
  out += "]/ItalicAngle ";
  AppendNumber(out, font.italicAngle);
  out += "/Ascent ";
  AppendNumber(out, font.ascent);
  out += "/Descent ";
  AppendNumber(out, font.descent);
  out += "/CapHeight ";
  AppendNumber(out, font.capHeight);
  out += "/StemV ";
  AppendNumber(out, font.stemV);
  out += "/FontFile3 ";
  AppendReference(out, fontFile);
  out += ">>endobj\n";
  writer.Flush();

  writer.WriteStream(fontFile, "/Subtype/Type1C", font.cff);
}

}  // namespace varnholt::pdf
