/*
 * Carries out each library call as a step of a state machine: RequireScope admits the call, the
 * values are checked, and then the document or the page content changes. Drawing collects in
 * page_, which pages and templates share, and reaches the document in one piece at EndPage or
 * EndTemplate. MoveTo and Rectangle enter path scope and keep in pathReturn_ the scope that Stroke
 * or Fill goes back to. Font handles are indexes into fonts_ and last as long as the document. A
 * refusal throws Failure; RecordFailure stores it, drops the document and leaves the object
 * refusing further operations.
 */
#include "Library.h"

#include "EmbeddedFontFile.h"
#include "Failure.h"
#include "OptionList.h"
#include "PdfxMetadata.h"
#include "ValueChecks.h"

using namespace varnholt::pdf;

namespace {

// Takes a single scope bit: a combination such as page and template together would fall through to
// "path".
const char* ScopeName(unsigned scope) {
  switch (scope) {
    case kObjectScope: return "object";
    case kDocumentScope: return "document";
    case kPageScope: return "page";
    case kTemplateScope: return "template";
    default: return "path";
  }
}

// Names the bits of a mask in the loop's order: kDrawingScope, which is 4 + 16, becomes "page or
// template".
std::string ScopeNames(unsigned scopes) {
  std::string names;
  for (const unsigned scope : {kObjectScope, kDocumentScope, kPageScope, kTemplateScope, kPathScope}) {
    if ((scopes & scope) == 0) continue;
    if (!names.empty()) names += " or ";
    names += ScopeName(scope);
  }
  return names;
}

// What a caller can do about a call in the wrong scope.
std::string ScopeHint(unsigned scope, unsigned allowed) {
  // The first match wins, so the order of these tests matters. LineTo without a path in a template
  // must get the moveto hint before the later test tells the caller to end the template, and Save
  // with nothing open must hear of the missing document before the missing page.
  if (allowed == kPathScope && (scope & kDrawingScope) != 0)
    return " There is no current point: call PDF_moveto first.";
  if (scope == kPathScope) return " A path is open: end it with PDF_stroke first.";
  if (scope == kPageScope && (allowed & kDocumentScope) != 0)
    return " A page is open: end it with PDF_end_page_ext first.";
  if (scope == kPageScope && allowed == kTemplateScope)
    return " No template is open: a page ends with PDF_end_page_ext.";
  if (scope == kTemplateScope) return " A template is open: end it with PDF_end_template_ext first.";
  if (scope == kObjectScope) return " No document is open: call PDF_begin_document first.";
  if (allowed == kObjectScope) return " A document is already open: end it with PDF_end_document first.";
  if ((allowed & kPageScope) != 0) return " No page is open: call PDF_begin_page_ext first.";
  return "";
}

}  // namespace

void PDF::RefuseScope(unsigned allowed) const {
  // Tested before the scopes because Discard has put scope_ back to object scope: the message
  // below would then ask for a new document, which this object can no longer begin.
  if (unusable_) {
    Fail(kPdfErrorScope, std::string(api_) + " may not be called after a failure: the failure in " + failedApi_ +
                             " discarded the document. Only PDF_get_errnum, PDF_get_errmsg, "
                             "PDF_get_apiname and PDF_delete may follow.");
  }
  Fail(kPdfErrorScope, std::string(api_) + " may not be called in " + ScopeName(scope_) + " scope, only in " +
                           ScopeNames(allowed) + " scope." + ScopeHint(scope_, allowed));
}

void PDF::SetParameter(std::string_view key, std::string_view value) {
  // The mask covers all five scopes, so the only object refused here is one that has already
  // failed.
  RequireScope(kObjectScope | kDocumentScope | kDrawingScope | kPathScope);
  if (key != "warning") {
    Fail(kPdfErrorUnknownName, "The parameter '" + std::string(key) + "' is not known; the library knows 'warning'.");
  }
  // The library raises no warnings, so either value is accepted and changes nothing.
  if (value != "true" && value != "false") {
    Fail(kPdfErrorValue, "The parameter 'warning' takes 'true' or 'false', not '" + std::string(value) + "'.");
  }
}

// Fails in two ways. A file that cannot be opened is recorded and gives -1, with the object still
// usable for another try; wrong scope, bad options and other failures throw and so end its use.
int PDF::BeginDocument(const char* filename, int len, std::string_view optionList) {
  RequireScope(kObjectScope);
  const DocumentOptions options = ParseDocumentOptions(optionList);
  std::string path(TextArgument(filename, len, "file name"));
  if (path.find('\0') != std::string::npos) {
    // The path is cut at the NUL because ErrorMessage() hands out a C string, which would end
    // there and lose the reason.
    RecordError(kPdfErrorFile, "Couldn't open the PDF file '" + path.substr(0, path.find('\0')) +
                                   "...': the path holds a NUL byte, which no file name can.");
    return -1;
  }
  // Read before the file exists: a refused date leaves nothing to clean up.
  const std::optional<std::int64_t> pdfxDate = options.pdfx ? std::optional(DocumentTime()) : std::nullopt;
  try {
    document_.emplace(std::move(path), firstOffset_, pdfxDate);
  } catch (const Failure& failure) {
    // A constructor that throws leaves document_ empty, and scope_ has not moved yet, so returning
    // -1 needs no cleaning up here.
    if (failure.Number() != kPdfErrorFile) throw;
    RecordError(failure.Number(), failure.what());
    return -1;
  }
  if (options.printScalingNone) document_->SetPrintScalingNone();
  // Font handles count from 0 again in each document. The previous embedded font can be freed now:
  // the document that pointed to it is gone, and the new one has not been given a font yet.
  fonts_.clear();
  embeddedFont_.reset();
  scope_ = kDocumentScope;
  return 1;
}

void PDF::EndDocument(std::string_view optionList) {
  RequireScope(kDocumentScope);
  RequireNoOptions(optionList, "PDF_end_document");
  // If this throws, document_ and scope_ are still as they were, so that RecordFailure finds the
  // document and can discard its file.
  document_->Finish();
  document_.reset();
  scope_ = kObjectScope;
}

void PDF::SetInfo(std::string_view key, std::string_view value) {
  // Information may also be set while a page or template is open, since it is written only when
  // the document ends; an open path must be painted first.
  RequireScope(kDocumentScope | kDrawingScope);
  if (key.empty()) Fail(kPdfErrorValue, "The document information key is empty; give a name such as 'Title'.");
  document_->SetInfo(key, value);
}

namespace {

// A box beyond the page would be clipped to it by readers: refused instead.
void CheckBoxOnPage(const std::optional<Box>& box, const char* name, const Box& media) {
  if (!box) return;
  const Box& b = *box;
  // Edges may coincide: on a page from 0 0 to 600 800, a box {0 0 600 800} passes and {0 0 601
  // 800} is refused. Asking for what is allowed, rather than for what is not, also refuses a box
  // with a NaN in it.
  if (b[0] >= media[0] && b[1] >= media[1] && b[2] <= media[2] && b[3] <= media[3]) return;
  Fail(kPdfErrorValue, std::string("The ") + name + " {" + DescribeNumber(b[0]) + " " + DescribeNumber(b[1]) + " " +
                           DescribeNumber(b[2]) + " " + DescribeNumber(b[3]) + "} reaches beyond the page, which " +
                           "runs from " + DescribeNumber(media[0]) + " " + DescribeNumber(media[1]) + " to " +
                           DescribeNumber(media[2]) + " " + DescribeNumber(media[3]) + ".");
}

bool Inside(const Box& inner, const Box& outer) {
  return inner[0] >= outer[0] && inner[1] >= outer[1] && inner[2] <= outer[2] && inner[3] <= outer[3];
}

}  // namespace

// Checks and remembers the page but gives the document nothing yet; size and boxes wait in members
// until EndPage.
void PDF::BeginPage(double width, double height, std::string_view optionList) {
  RequireScope(kDocumentScope);
  const PageOptions& boxes = pageOptions_.Parse(optionList);
  CheckPageSize(width, "The page width");
  CheckPageSize(height, "The page height");
  // Boxes are given in the page's own coordinates, so they are compared with the shifted page:
  // origin -10 -10 and size 620 x 820 make a page from -10 -10 to 610 810.
  const Box media = {boxes.origin[0], boxes.origin[1], boxes.origin[0] + width, boxes.origin[1] + height};
  CheckBoxOnPage(boxes.trim, "trimbox", media);
  CheckBoxOnPage(boxes.bleed, "bleedbox", media);
  CheckBoxOnPage(boxes.art, "artbox", media);
  CheckBoxOnPage(boxes.crop, "cropbox", media);
  // Each box has been checked against the page alone; this relation between two of them counts
  // only when both are given.
  if (boxes.trim && boxes.bleed && !Inside(*boxes.trim, *boxes.bleed)) {
    Fail(kPdfErrorValue, "The trimbox must lie within the bleedbox: the bleed is what lies around the trim.");
  }
  // Equal answers mean both boxes or neither, and exactly one is wanted.
  if (document_->Pdfx() && boxes.trim.has_value() == boxes.art.has_value()) {
    Fail(kPdfErrorValue, "A PDF/X-4 page needs either a trimbox or an artbox, not " +
                             std::string(boxes.trim ? "both" : "neither") +
                             ": give the trimbox, where the page is cut.");
  }
  pageWidth_ = width;
  pageHeight_ = height;
  // A copy, so that the boxes last until EndPage whatever the option cache holds by then.
  openPage_ = boxes;
  page_.Clear();
  // A page starts without a current font, so FitTextLine refuses until SetFont is called again,
  // even for the font of the page before.
  currentFont_ = -1;
  scope_ = kPageScope;
}

// Saves and restores must balance within one content stream. Restore refuses to go below depth 0;
// this catches the other side, states still saved when the page or template ends.
void PDF::RequireBalancedSaves(const char* closing) const {
  if (page_.SaveDepth() == 0) return;
  Fail(kPdfErrorScope, std::string(closing) + " may not be called with " + std::to_string(page_.SaveDepth()) +
                           " graphics state(s) saved: call PDF_restore for each PDF_save first.");
}

void PDF::EndPage(std::string_view optionList) {
  // Page scope alone: an open path has to be stroked or filled before the page can end.
  RequireScope(kPageScope);
  RequireNoOptions(optionList, "PDF_end_page_ext");
  RequireBalancedSaves("PDF_end_page_ext");
  document_->AddPage(pageWidth_, pageHeight_, page_.Bytes(), openPage_);
  scope_ = kDocumentScope;
}

// The handle is given out before the form exists. It holds because a template begins only in
// document scope, so none can nest, and forms are added only by EndTemplate: with two forms
// finished this returns 2, and the next form added is number 2. Templates use the same page_, size
// and font members as pages, which is why the two cannot be open together.
int PDF::BeginTemplate(double width, double height, std::string_view optionList) {
  RequireScope(kDocumentScope);
  RequireNoOptions(optionList, "PDF_begin_template_ext");
  CheckPageSize(width, "The template width");
  CheckPageSize(height, "The template height");
  pageWidth_ = width;
  pageHeight_ = height;
  page_.Clear();
  currentFont_ = -1;
  scope_ = kTemplateScope;
  // The handle the form gets when it ends.
  return document_->FormCount();
}

void PDF::EndTemplate(double width, double height) {
  RequireScope(kTemplateScope);
  if (width != 0.0 || height != 0.0) {
    Fail(kPdfErrorValue, "PDF_end_template_ext takes 0 0: a template keeps the size it was begun with.");
  }
  RequireBalancedSaves("PDF_end_template_ext");
  // The handle returned here is not needed: BeginTemplate has already given the caller the same
  // number.
  document_->AddForm(pageWidth_, pageHeight_, page_.Bytes());
  scope_ = kDocumentScope;
}

void PDF::PlaceTemplate(int handle, double x, double y, std::string_view optionList) {
  // Page scope only, so one template cannot be placed inside another.
  RequireScope(kPageScope);
  RequireNoOptions(optionList, "PDF_fit_image");
  const int finished = document_->FormCount();
  if (handle < 0 || handle >= finished) {
    Fail(kPdfErrorValue,
         "The template handle " + std::to_string(handle) + " is not valid: " +
             (finished == 0 ? std::string("no template is finished in this document")
                            : "the finished templates have the handles 0 to " + std::to_string(finished - 1)) +
             ".");
  }
  CheckCoordinate(x, "The x coordinate");
  CheckCoordinate(y, "The y coordinate");
  page_.PlaceForm(handle, x, y);
}

void PDF::Save() {
  RequireScope(kDrawingScope);
  page_.Save();
}

void PDF::Restore() {
  RequireScope(kDrawingScope);
  if (page_.SaveDepth() == 0)
    Fail(kPdfErrorScope, "PDF_restore has no saved graphics state to restore: call PDF_save first.");
  page_.Restore();
}

void PDF::Translate(double x, double y) {
  RequireScope(kDrawingScope);
  CheckCoordinate(x, "The x translation");
  CheckCoordinate(y, "The y translation");
  page_.Translate(x, y);
}

// The determinant uses the first four values; the last two only move the origin. {2 0 0 3 10 20}
// gives 6 and passes, {1 2 2 4 0 0} gives 4 - 4 = 0 and is refused. The comparison is exact, so a
// nearly singular matrix passes.
void PDF::Concat(const std::array<double, 6>& matrix) {
  RequireScope(kDrawingScope);
  for (const double value : matrix) CheckCoordinate(value, "A matrix value");
  // A singular matrix collapses everything after it to a line or a point.
  if (matrix[0] * matrix[3] - matrix[1] * matrix[2] == 0.0) {
    Fail(kPdfErrorValue, "The matrix cannot be inverted (a d - b c is 0): nothing drawn under it would show.");
  }
  page_.Concat(matrix);
}

int PDF::MakeSpotColour(const char* nameText, int len) {
  RequireScope(kDocumentScope | kDrawingScope);
  const std::string_view name = TextArgument(nameText, len, "spot colour name");
  if (name != "All") {
    Fail(kPdfErrorUnknownName,
         "The spot colour '" + std::string(name) + "' is not known; the library has 'All', the registration colour.");
  }
  // The single spot colour has the handle 0, so calling again changes nothing. SetColour reads
  // this flag to tell whether the handle has been made in this document.
  document_->UseRegistrationColour();
  return 0;
}

void PDF::SetColour(std::string_view which, std::string_view space, double c1, double c2, double c3, double c4) {
  RequireScope(kDrawingScope);
  if (which != "fillstroke") {
    Fail(kPdfErrorValue, "PDF_setcolor sets 'fillstroke' only, not '" + std::string(which) + "'.");
  }
  if (space != "spot") {
    Fail(kPdfErrorUnknownName, "The colour space '" + std::string(space) + "' is not known; the library has 'spot'.");
  }
  // With 'spot', c1 carries the handle and c2 the tint. The flag is needed as well as the number,
  // since 0 is also what a caller passes who never made the colour.
  if (!document_->UsesRegistrationColour() || c1 != 0.0) {
    Fail(kPdfErrorValue,
         "The spot colour handle " + DescribeNumber(c1) + " is not valid: make it with PDF_makespotcolor.");
  }
  // Registration marks are drawn at full strength; a tint would make a weaker mark on each plate.
  if (c2 != 1.0)
    Fail(kPdfErrorValue, "The tint " + DescribeNumber(c2) + " is not supported; the library draws tint 1.");
  (void)c3;
  (void)c4;
  page_.SetRegistrationColour();
}

int PDF::LoadFont(const char* nameText, int len, std::string_view encoding, std::string_view optionList) {
  RequireScope(kDocumentScope | kDrawingScope);
  const FontOptions options = ParseFontOptions(optionList);
  const std::string_view name = TextArgument(nameText, len, "font name");
  const bool embedded = name == kEmbeddedFontName;
  // For the embedded font this is only the address of a member that is filled further down, before
  // any handle is given out. Its handles all share that one set of metrics.
  const FontMetrics* metrics = embedded ? &embeddedMetrics_ : FindStandardFont(name);
  if (metrics == nullptr) {
    Fail(kPdfErrorUnknownName,
         "The font '" + std::string(name) + "' is not known; the library has " + std::string(kKnownFonts) + ".");
  }
  const auto inputEncoding = FindEncoding(encoding);
  if (!inputEncoding) {
    Fail(kPdfErrorUnknownName, "The encoding '" + std::string(encoding) + "' is not known for the font '" +
                                   std::string(name) + "'; the library knows " + std::string(kKnownEncodings) + ".");
  }
  if (options.fontFile && !embedded) {
    Fail(kPdfErrorValue, "The option 'fontfile' is for an embedded font; '" + std::string(name) +
                             "' is a standard font and is not embedded.");
  }
  if (!embedded && document_->Pdfx()) {
    Fail(kPdfErrorValue, "A PDF/X-4 file needs every font embedded, and the standard font '" + std::string(name) +
                             "' is not; load '" + std::string(kEmbeddedFontName) + "' instead.");
  }
  // A font under another encoding is an entry of its own: loading it as "host" gives 0, as
  // "winansi" gives 1, and as "host" again gives 0.
  for (std::size_t handle = 0; handle < fonts_.size(); ++handle) {
    if (fonts_[handle].name == name && fonts_[handle].encoding == *inputEncoding) return static_cast<int>(handle);
  }
  // Every page finds the one font under one name.
  if (!fonts_.empty() && fonts_.front().name != name) {
    Fail(kPdfErrorValue, "The font '" + std::string(name) + "' cannot join '" + fonts_.front().name +
                             "': a document of this library uses one font.");
  }
  // The file is read at the first load only; a second encoding of the same font reuses what was
  // read, so the first call decides which file is used.
  if (embedded && !embeddedFont_) {
    const std::string path = options.fontFile ? *options.fontFile : DefaultEmbeddedFontFile();
    auto font = std::make_unique<OpenTypeFont>(ReadOpenTypeFont(path, EmbeddedFontProvider()));
    // Checked while the font is still held locally: on a mismatch it is freed and neither the
    // metrics nor the document have been touched.
    if (font->postScriptName != name) {
      Fail(kPdfErrorValue, "The font file '" + path + "' holds the font '" + font->postScriptName + "', not '" +
                               std::string(name) + "'.");
    }
    // Widths from the font itself; "position" keeps the library's cap height, so lines sit as with Helvetica-Bold.
    embeddedMetrics_.widths = font->widths;
    embeddedMetrics_.capHeight = kHelveticaBoldMetrics.capHeight;
    // Ownership moves to the member first, because the document gets a bare pointer and the font
    // has to stay alive as long as the document.
    embeddedFont_ = std::move(font);
    document_->EmbedFont(embeddedFont_.get());
  }
  fonts_.push_back({metrics, *inputEncoding, std::string(name)});
  return static_cast<int>(fonts_.size() - 1);
}

// Writes nothing to the page: font and size are only remembered, and FitTextLine passes them on
// with each line of text.
void PDF::SetFont(int font, double size) {
  RequireScope(kDrawingScope);
  CheckFontHandle(font);
  CheckFontSize(size);
  currentFont_ = font;
  fontSize_ = size;
}

// Needs no open page and leaves the current font alone. textCodes_ is scratch space shared with
// FitTextLine; both convert into it just before they read it.
double PDF::StringWidth(const char* textArgument, int font, double size) {
  RequireScope(kDocumentScope | kDrawingScope);
  const std::string_view text = TextArgument(textArgument, 0, "text");
  CheckFontHandle(font);
  CheckFontSize(size);
  const LoadedFont& loaded = fonts_[static_cast<std::size_t>(font)];
  ToWinAnsi(text, loaded.encoding, textCodes_);
  return TextWidth(*loaded.metrics, textCodes_, size);
}

void PDF::CheckFontHandle(int font) const {
  // The upper limit in the message is worked out only when a font is loaded, as size() - 1 on an
  // empty list would wrap to a huge number.
  if (font < 0 || static_cast<std::size_t>(font) >= fonts_.size()) {
    Fail(kPdfErrorValue,
         "The font handle " + std::to_string(font) + " is not valid: " +
             (fonts_.empty() ? std::string("no font is loaded in this document")
                             : "the loaded fonts have the handles 0 to " + std::to_string(fonts_.size() - 1)) +
             ".");
  }
}

void PDF::FitTextLine(const char* textArgument, int len, double x, double y, std::string_view optionList) {
  RequireScope(kDrawingScope);
  const TextPosition& position = textLineOptions_.Parse(optionList);
  const std::string_view text = TextArgument(textArgument, len, "text");
  CheckCoordinate(x, "The x coordinate");
  CheckCoordinate(y, "The y coordinate");
  if (currentFont_ < 0) Fail(kPdfErrorScope, std::string(api_) + " needs a current font: call PDF_setfont first.");
  // The index needs no second check: SetFont has checked it, and fonts_ does not shrink while a
  // document is open.
  const LoadedFont& font = fonts_[static_cast<std::size_t>(currentFont_)];
  ToWinAnsi(text, font.encoding, textCodes_);
  // The reference point sits a share of the width across and of the cap height up.
  const double startX = x - TextWidth(*font.metrics, textCodes_, fontSize_) * (position.acrossWidth / 100.0);
  // Worked example: text 100 points wide with acrossWidth 50 starts 50 points left of x, and a cap
  // height of 8 points with upCapHeight 50 puts the baseline 4 points below y.
  const double baselineY = y - CapHeight(*font.metrics, fontSize_) * (position.upCapHeight / 100.0);
  // x and y were in range, but the shift by the text's size can carry the start out of it, so the
  // results are checked too.
  CheckCoordinate(startX, "The text line's start x");
  CheckCoordinate(baselineY, "The text line's baseline y");
  page_.ShowText(textCodes_, fontSize_, startX, baselineY);
}

void PDF::SetLineWidth(double width) {
  RequireScope(kDrawingScope);
  CheckLineWidth(width);
  page_.SetLineWidth(width);
}

void PDF::MoveTo(double x, double y) {
  RequireScope(kDrawingScope | kPathScope);
  CheckCoordinate(x, "The x coordinate");
  CheckCoordinate(y, "The y coordinate");
  page_.MoveTo(x, y);
  // Stored only when a path begins. A second MoveTo in the same path would otherwise store path
  // scope itself, and Stroke would never leave it.
  if (scope_ != kPathScope) pathReturn_ = scope_;
  scope_ = kPathScope;
}

void PDF::LineTo(double x, double y) {
  // Rectangle opens path scope as well, so a line may follow a rectangle as well as a MoveTo.
  RequireScope(kPathScope);
  CheckCoordinate(x, "The x coordinate");
  CheckCoordinate(y, "The y coordinate");
  page_.LineTo(x, y);
}

void PDF::Stroke() {
  RequireScope(kPathScope);
  page_.Stroke();
  // Back to the page or the template, whichever the path was begun in.
  scope_ = pathReturn_;
}

void PDF::Rectangle(double x, double y, double width, double height) {
  // Path scope is allowed too, so several rectangles and lines can be gathered and then painted by
  // one Stroke or Fill.
  RequireScope(kDrawingScope | kPathScope);
  CheckCoordinate(x, "The rectangle's x");
  CheckCoordinate(y, "The rectangle's y");
  CheckCoordinate(width, "The rectangle's width");
  CheckCoordinate(height, "The rectangle's height");
  page_.Rectangle(x, y, width, height);
  if (scope_ != kPathScope) pathReturn_ = scope_;
  scope_ = kPathScope;
}

void PDF::Fill() {
  RequireScope(kPathScope);
  page_.Fill();
  scope_ = pathReturn_;
}

// On its own this leaves the object usable, which is what BeginDocument needs for its -1. The
// number and name are stored first because only copying the message can fail. The name is kept as
// a pointer, so the text given to Enter must stay in place.
void PDF::RecordError(int number, std::string_view message) noexcept {
  errorNumber_ = number;
  errorApi_ = api_;
  try {
    errorMessage_.assign(message);
  } catch (...) {
    errorMessage_.clear();  // ErrorMessage() then says what happened
  }
}

void PDF::RecordFailure(int number, std::string_view message) noexcept {
  RecordError(number, message);
  // Keeps the name of the first failure: calls refused afterwards come through here too and would
  // otherwise be blamed for the loss of the document. The test must therefore come before
  // unusable_ is set.
  if (!unusable_) failedApi_ = api_;
  unusable_ = true;
  // OpenTry clears this flag for the next try block but not unusable_, so the object stays
  // refused.
  caught_ = true;
  Discard();
}

void PDF::Discard() noexcept {
  // There may be no document, as when a call fails before one was begun. The unfinished file is
  // removed before the object that knows it is destroyed.
  if (document_) document_->Discard();
  document_.reset();
  scope_ = kObjectScope;
}
