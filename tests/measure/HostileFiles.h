#pragma once

// Files made to hang framepages measure, crash it, exhaust its memory or get a
// false "ok" out of it, each written to `path`. Shared by the tests and by
// bench/measure-hostile, which times them.

#include <filesystem>

namespace hostile {

using Path = std::filesystem::path;

// One Helvetica under 4,200 names whose /ToUnicode map inflates to 2 MB, over
// the map limit; 4.9 million Tf select names beyond the 4,096th; then a test page.
void FontWithLargeMapUnderManyNames(const Path& path);
// The same with a /Differences array of 200,000 entries instead of the map.
void FontWithLongDifferencesUnderManyNames(const Path& path);
// A test page under `depth` /Pages nodes of one kid each.
void DeepPageTree(const Path& path, int depth);
// 1,000,000 pages sharing one content stream, in object streams: about 10 MB.
void MillionPagesSharingOneContent(const Path& path);
// 10,000 sheets that each draw one form fanning out to 10^7 draws.
void SheetsSharingAFanOutForm(const Path& path);
// A string literal over the 4 MB token limit whose tail is a test page.
void TestPageInsideALongString(const Path& path);
// Sheet 1 a test page, sheet 2 a form that draws itself.
void TestPageThenAFormCycle(const Path& path);
// A test page drawn 2,000 points right of and above its sheet.
void TestPageOutsideItsSheet(const Path& path);
// A test page whose CropBox cuts 8 mm off every side.
void TestPageCut8MmEachSide(const Path& path);
// A test page in text render mode 3, clipped to nothing, or in an optional
// content group that the default configuration turns off.
void TestPageWithInvisibleText(const Path& path);
void TestPageClippedToNothing(const Path& path);
void TestPageInOptionalContentThatIsOff(const Path& path);
// A test page after an inline image whose data begins with "EI ".
void InlineImageDataStartingWithEI(const Path& path);
// A test page set by Ghostscript in a Type3 font whose /FontMatrix is the
// identity, at 0.04 and 0.02 points: 1,000 glyph units make its em.
void TestPageInAType3Font(const Path& path);
// A test page whose page object holds /Rotate 2^64, which no reader can parse.
void RotateOfTwoToThe64(const Path& path);

}  // namespace hostile
