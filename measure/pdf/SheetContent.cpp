/*
 * Runs a sheet's content streams as a small PDF interpreter and collects the stroked four-sided
 * outlines and text lines that would show, with a count of images. The page's streams are joined
 * into one string, the lexer's tokens pile up as operands, and each operator word acts on them
 * through Execute. Form XObjects are interpreted recursively by the same object, so graphics
 * state, marked content and the open text line are shared between streams, and base depths keep an
 * inner stream from undoing what an outer one began. Decoded bytes and operators are counted as
 * they come, and passing a limit ends the sheet with ContentRefused.
 */
#include "SheetContent.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "ArrayNumbers.h"
#include "ClipArea.h"
#include "ContentLexer.h"
#include "FontText.h"
#include "InlineImage.h"
#include "PathCollector.h"
#include "StreamBytes.h"
#include "TextLineJoiner.h"
#include "Tokens.h"

namespace measure {
namespace {

constexpr std::size_t kMostOperands = 16;  // operands kept before an operator; no operator takes more
constexpr std::size_t kMostNotes = 20;
// Past this number a direct font still works, but is read again at each Tf that names it.
constexpr std::size_t kMostCachedFonts = 4096;  // fonts given directly in a resource dictionary

// Kind::Other stands for a value no operator here reads, such as a dictionary. It still takes a
// place in the list, so the operands around it keep their positions counted from the end.
struct Operand {
  enum class Kind { Number, String, Name, Array, Other };
  Kind kind = Kind::Other;
  double number = 0.0;
  std::string text;  // String: its bytes; Name: "/Name"; Array: the bytes of the strings in it, joined
};

// Packs an operator into one number that can be a case label: 'T' (0x54) and 'j' (0x6A) give
// 0x546A. Going through unsigned char keeps bytes from 0x80 up from being sign-extended into the
// upper bits.
constexpr unsigned TwoBytes(char first, char second) {
  return static_cast<unsigned>(static_cast<unsigned char>(first)) << 8U | static_cast<unsigned char>(second);
}

// The text settings that q saves and Q brings back. The text and line matrices are not among them:
// they live in the Interpreter, so q and Q leave the text position alone.
struct TextState {
  std::shared_ptr<const FontText> font;
  int renderMode = 0;
  double size = 0.0;
  double horizontalScale = 1.0;
  double leading = 0.0;
  double rise = 0.0;
};

// Copied whole by q and by each form drawn. The font is shared through its pointer, so a copy does
// not duplicate its maps.
struct GraphicsState {
  Matrix ctm;
  TextState text;
  std::optional<ClipArea> clip;  // none: not clipped
};

// Interprets one sheet. Form contents and direct fonts are cached here and go with the sheet,
// while `file` carries the costs and the indirect fonts on to the next one.
class Interpreter {
 public:
  Interpreter(const Limits& limits, FileReading& file)
      : limits_(limits), file_(file), cost_(limits_, file.cost), path_(limits.shapesPerSheet) {}

  SheetDrawing Run(const PdfObject& page, PdfObject resources) {
    std::string content;
    const PdfObject contents = page.Key("/Contents");
    std::vector<PdfObject> streams;
    if (contents.IsArray()) {
      const int count = contents.Size();
      for (int i = 0; i < count; ++i) streams.push_back(contents.At(i));
    } else {
      streams.push_back(contents);
    }
    // Taken once for the joined content, because its bytes are counted only after the loop.
    const std::size_t left = cost_.BytesLeft();
    for (auto& stream : streams) {
      if (!stream.IsStream()) continue;
      const StreamRead read = AppendStreamBytes(stream, left, content);
      if (read == StreamRead::TooLarge) RefuseBytes();
      if (read == StreamRead::Undecodable) Note("a content stream of the sheet cannot be decoded: skipped");
      // The separator is left out when the budget is just used up, so that it cannot itself push
      // the content over the limit.
      if (content.size() < left) content.push_back('\n');  // operators never run on from one stream into the next
    }
    cost_.CountBytes(content.size());
    Interpret(resources, page.Id(), content);
    // A line still open at the end reaches the result only through this call, which must therefore
    // come before out_ is handed over.
    CloseLine();
    out_.operators = cost_.Operators();
    return std::move(out_);
  }

 private:
  // Throws the refusal of whichever limit, the sheet's or the file's, is nearer.
  [[noreturn]] void RefuseBytes() {
    // Asking for one byte more than is left makes CountBytes throw, with the message and the
    // whole-file flag that fit the limit passed. The throw below it keeps the promise of noreturn.
    cost_.CountBytes(cost_.BytesLeft() + 1);
    throw ContentRefused("more decoded content than the limits allow");
  }

  // Each text is noted once, however often its cause recurs, and no more than kMostNotes are kept,
  // so a long stream cannot fill the result with notes.
  void Note(const std::string& note) {
    if (out_.notes.size() < kMostNotes && std::find(out_.notes.begin(), out_.notes.end(), note) == out_.notes.end()) {
      out_.notes.push_back(note);
    }
  }

  // Reads one content stream to its end, for the page or for a form. `owner` is the object whose
  // resources are in use; with a name it identifies a direct font. The operands are local, so
  // those waiting in an outer stream are not touched by a form.
  void Interpret(PdfObject& resources, ObjectId owner, const std::string& content) {
    ContentLexer lexer(content, limits_.tokenBytes);
    std::vector<Operand> operands;
    int arrayDepth = 0;
    int dictionaryDepth = 0;
    Operand array;
    // States that this stream saves with q and never restores are dropped when it ends, back to
    // this depth.
    const std::size_t stateBase = saved_.size();
    using Type = ContentToken::Type;
    for (;;) {
      const ContentToken token = lexer.Next();
      const Type type = token.type;
      if (type == Type::End) break;
      if (token.overlong) {
        // Its tail is part of the token, not content: no viewer draws it.
        Note("a token over " + std::to_string(limits_.tokenBytes) +
             " bytes ends the reading of its content stream: the rest is not read");
        break;
      }
      if (type == Type::DictOpen) {
        ++dictionaryDepth;
        continue;
      }
      if (type == Type::DictClose) {
        // A dictionary counts as one operand, pushed when its outermost bracket closes, unless it
        // sits in an array. Its contents are skipped: /OC << /A 1 >> BDC leaves a name and an
        // Other, so BDC finds no group name there.
        if (dictionaryDepth > 0 && --dictionaryDepth == 0 && arrayDepth == 0) Push(operands, Operand{});
        continue;
      }
      if (dictionaryDepth > 0) continue;
      if (type == Type::ArrayOpen) {
        // Nested arrays only raise the depth; the outermost one becomes the operand.
        if (arrayDepth++ == 0) array = Operand{Operand::Kind::Array, 0.0, {}};
        continue;
      }
      if (type == Type::ArrayClose) {
        if (arrayDepth > 0 && --arrayDepth == 0) Push(operands, std::move(array));
        continue;
      }
      if (arrayDepth > 0) {
        // Joins the strings of a TJ array and passes over the spacing numbers: [(ab) -20 (c)]
        // becomes "abc". Strings in nested arrays are left out, and none is added once the text
        // has reached tokenBytes.
        if (arrayDepth == 1 && type == Type::String && array.text.size() < limits_.tokenBytes) {
          array.text += token.value;
        }
        continue;
      }
      switch (type) {
        case Type::Integer:
        case Type::Real: {
          Operand number{Operand::Kind::Number, 0.0, {}};
          // A number that cannot be read keeps its place as Other, so the operator finds a wrong
          // kind instead of taking an earlier number for it.
          if (!ContentNumber(token, number.number)) number.kind = Operand::Kind::Other;
          Push(operands, std::move(number));
          break;
        }
        case Type::String: Push(operands, Operand{Operand::Kind::String, 0.0, std::string(token.value)}); break;
        case Type::Name: Push(operands, Operand{Operand::Kind::Name, 0.0, std::string(token.value)}); break;
        case Type::Word: {
          // Counted before it is looked at, so unknown operators use up the budget too.
          cost_.CountOperator();
          if (token.value == "BI") {
            ++out_.images;
            // This way out skips the end of the loop, so it has to restore the states itself.
            if (!SkipInlineImageAt(content, lexer)) {
              Note("an inline image's data runs to the end of its content stream: the rest is not read");
              RestoreTo(stateBase);
              return;
            }
          } else {
            Execute(token.value, operands, resources, owner);
          }
          // Operands belong to one operator. Clearing them here, after Execute, also keeps the
          // pointers that Last returns valid while the operator runs.
          operands.clear();
          break;
        }
        // Operands before a malformed token are given up, so that the next operator does not work
        // with a list that has a gap in it.
        case Type::Bad: operands.clear(); break;
        default: Push(operands, Operand{}); break;
      }
    }
    RestoreTo(stateBase);
  }

  // Inline images are rare: qpdf's tokenizer reads them, from where the lexer stands.
  bool SkipInlineImageAt(const std::string& content, ContentLexer& lexer) const {
    // Both readers work on the same string, so an offset of one is valid in the other. The lexer
    // is moved on even when the skip fails.
    TokenReader reader(content, limits_.tokenBytes);
    reader.Seek(lexer.Offset());
    const bool skipped = SkipInlineImage(reader);
    lexer.Seek(reader.Offset());
    return skipped;
  }

  // Drops the oldest operand when the list is full. Operators read from the end of the list, so
  // the ones nearest to the operator are those that count.
  static void Push(std::vector<Operand>& operands, Operand operand) {
    if (operands.size() == kMostOperands) operands.erase(operands.begin());
    operands.push_back(std::move(operand));
  }

  // Goes back state by state until `depth` are left; the state saved at index `depth` ends up as
  // the current one. It does nothing when the stack is already that low.
  void RestoreTo(std::size_t depth) {
    while (saved_.size() > depth) {
      state_ = std::move(saved_.back());
      saved_.pop_back();
    }
  }

  // Numbers from the last `count` operands, or false.
  static bool Numbers(const std::vector<Operand>& operands, std::size_t count, double* values) {
    // Surplus operands in front are ignored: 9 1 2 m moves to (1, 2). On false `values` may be
    // partly filled, so callers use it only on true.
    if (operands.size() < count) return false;
    const std::size_t first = operands.size() - count;
    for (std::size_t i = 0; i < count; ++i) {
      if (operands[first + i].kind != Operand::Kind::Number) return false;
      values[i] = operands[first + i].number;
    }
    return true;
  }

  static const Operand* Last(const std::vector<Operand>& operands, Operand::Kind kind) {
    return !operands.empty() && operands.back().kind == kind ? &operands.back() : nullptr;
  }

  // Carries out one operator. With missing or wrong operands it mostly leaves the state as it was,
  // and operators that do not bear on outlines, text, clips or images fall through to the
  // defaults.
  void Execute(std::string_view op, const std::vector<Operand>& operands, PdfObject& resources, ObjectId owner) {
    double v[6];
    if (op.size() == 1) {
      switch (op[0]) {
        case 'q':
          if (saved_.size() >= limits_.stateDepth) {
            throw ContentRefused("graphics states (q) nested deeper than " + std::to_string(limits_.stateDepth));
          }
          saved_.push_back(state_);
          return;
        case 'Q':
          // Without this test a surplus Q in a form would pop the state its caller saved.
          if (saved_.size() > stateBase_) RestoreTo(saved_.size() - 1);
          return;
        case 'm':
          // Points go through the matrix as they are added, not when the path is painted, so a
          // later cm does not move the points already there.
          if (Numbers(operands, 2, v)) path_.MoveTo(User(v[0], v[1]));
          return;
        case 'l':
          if (Numbers(operands, 2, v)) path_.LineTo(User(v[0], v[1]));
          return;
        case 'c':
          if (Numbers(operands, 6, v)) {
            path_.CurveTo(User(v[0], v[1]), User(v[2], v[3]), User(v[4], v[5]));
          }
          return;
        case 'v':
        case 'y':
          if (Numbers(operands, 4, v)) {
            path_.CurveTo(User(v[0], v[1]), User(v[0], v[1]), User(v[2], v[3]));
          }
          return;
        case 'h': path_.ClosePath(); return;
        case 'S': Paint(true); return;
        // Only marks the path. In the usual W n, it is the n that calls Paint, and Paint then sets
        // the clip.
        case 'W': clipPending_ = true; return;
        case 's':
        case 'b':
          path_.ClosePath();
          Paint(true);
          return;
        case 'B': Paint(true); return;
        case 'f':
        case 'F':
        case 'n': Paint(false); return;
        case '\'':
          NextLine();
          if (const Operand* text = Last(operands, Operand::Kind::String)) Show(text->text);
          return;
        case '"':
          NextLine();
          if (const Operand* text = Last(operands, Operand::Kind::String)) Show(text->text);
          return;
        default: return;
      }
    }
    if (op.size() == 3) {
      if (op == "BMC") {
        BeginMarkedContent(false);
      } else if (op == "BDC") {
        BeginMarkedContent(HiddenByProperties(operands, resources));
      } else if (op == "EMC") {
        EndMarkedContent();
      }
      return;
    }
    if (op.size() != 2) return;
    // Two-byte operators by one switch: a content stream is mostly these and numbers.
    switch (TwoBytes(op[0], op[1])) {
      case TwoBytes('c', 'm'):
        // The new matrix applies first, then the old one: when the old one scales by 2, 1 0 0 1 10
        // 0 cm takes the origin to (10, 0) and then to (20, 0).
        if (Numbers(operands, 6, v)) state_.ctm = Matrix{v[0], v[1], v[2], v[3], v[4], v[5]}.Then(state_.ctm);
        return;
      case TwoBytes('r', 'e'):
        if (Numbers(operands, 4, v)) {
          // Drawn as an ordinary path, so a rectangle and the same shape made with m, l and h
          // reach the collector alike. 10 20 30 40 re gives (10, 20), (40, 20), (40, 60), (10,
          // 60).
          path_.MoveTo(User(v[0], v[1]));
          path_.LineTo(User(v[0] + v[2], v[1]));
          path_.LineTo(User(v[0] + v[2], v[1] + v[3]));
          path_.LineTo(User(v[0], v[1] + v[3]));
          path_.ClosePath();
        }
        return;
      case TwoBytes('W', '*'): clipPending_ = true; return;
      case TwoBytes('T', 'r'):
        if (Numbers(operands, 1, v) && std::isfinite(v[0])) {
          // Clamped before the cast, since converting a double that int cannot hold is undefined.
          // The ends -1 and 8 are not modes that TextShown hides, so an out-of-range mode counts
          // as visible.
          state_.text.renderMode = static_cast<int>(std::clamp(v[0], -1.0, 8.0));
        }
        return;
      case TwoBytes('f', '*'): Paint(false); return;
      case TwoBytes('B', '*'): Paint(true); return;
      case TwoBytes('b', '*'):
        path_.ClosePath();
        Paint(true);
        return;
      case TwoBytes('B', 'T'):
        textMatrix_ = lineMatrix_ = Matrix{};
        positioned_ = true;
        return;
      case TwoBytes('T', 'f'):
        // The name stands just before the size. Both are checked before the font is looked up,
        // because reading a font can cost bytes.
        if (operands.size() >= 2 && operands[operands.size() - 2].kind == Operand::Kind::Name &&
            Numbers(operands, 1, v)) {
          state_.text.font = Font(resources, owner, operands[operands.size() - 2].text);
          state_.text.size = v[0];
        }
        return;
      case TwoBytes('T', 'z'):
        if (Numbers(operands, 1, v)) state_.text.horizontalScale = v[0] / 100.0;
        return;
      case TwoBytes('T', 'L'):
        if (Numbers(operands, 1, v)) state_.text.leading = v[0];
        return;
      case TwoBytes('T', 's'):
        if (Numbers(operands, 1, v)) state_.text.rise = v[0];
        return;
      case TwoBytes('T', 'd'):
      case TwoBytes('T', 'D'):
        if (Numbers(operands, 2, v)) {
          // The leading is set first and has the opposite sign: 0 -14 TD sets it to 14, and a T*
          // after it moves down by 14 again.
          if (op[1] == 'D') state_.text.leading = -v[1];
          MoveText(v[0], v[1]);
        }
        return;
      case TwoBytes('T', 'm'):
        if (Numbers(operands, 6, v)) {
          textMatrix_ = lineMatrix_ = Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
          positioned_ = true;
        }
        return;
      case TwoBytes('T', '*'): NextLine(); return;
      case TwoBytes('T', 'j'):
        if (const Operand* text = Last(operands, Operand::Kind::String)) Show(text->text);
        return;
      case TwoBytes('T', 'J'):
        if (const Operand* text = Last(operands, Operand::Kind::Array)) Show(text->text);
        return;
      case TwoBytes('D', 'o'):
        if (const Operand* name = Last(operands, Operand::Kind::Name)) Draw(resources, name->text);
        return;
      default: return;
    }
  }

  // --- paths ---------------------------------------------------------------

  Point User(double x, double y) const { return state_.ctm.Apply({x, y}); }

  // Ends the current path for stroking, filling and n alike, since an unstroked path may still
  // become the clip. Only stroked paths give outlines.
  void Paint(bool stroke) {
    const CollectedPath path = path_.Take();
    // Too many frames matter only when stroked; a large fill does not refuse the sheet.
    if (stroke && path.tooManyFrames) RefuseShapes();
    if (stroke) {
      for (const auto& corners : path.frames) {
        if (!Shown(corners)) continue;
        // The open text line is finished before the outline goes in, so text shown after the
        // outline starts a new line with a later order number.
        CloseLine();
        out_.outlines.push_back(Outline{corners, order_++});
        CheckShapes();
      }
    }
    // A new clip applies after the path that makes it is painted.
    if (clipPending_) Clip(path.box);
    clipPending_ = false;
  }

  // An unknown area (a path with non-finite points) leaves the clip as it was.
  void Clip(std::optional<ClipArea> area) {
    if (!area) return;
    // A path of no points, or one in a line, clips everything away.
    if (!(area->x0 < area->x1 && area->y0 < area->y1)) area = ClipArea{};
    state_.clip = state_.clip ? state_.clip->Within(*area) : *area;
  }

  // The clip test uses the upright box around the corners, so a turned outline may count as shown
  // though only its box meets the clip.
  bool Shown(const std::array<Point, 4>& corners) {
    if (hiddenMarkedContent_ > 0) {
      Note("content in optional content that is off is not shown: not measured");
      return false;
    }
    if (state_.clip && !state_.clip->Meets(ClipArea::Around(corners))) {
      Note("a stroked outline clipped away entirely is not shown: not measured");
      return false;
    }
    return true;
  }

  // --- marked content --------------------------------------------------------

  // BDC /OC /Name: hidden when the group the resources name is off.
  bool HiddenByProperties(const std::vector<Operand>& operands, PdfObject& resources) const {
    // Both operands must be names, the first of them /OC. Anything else, such as a dictionary
    // written in place, counts as visible.
    if (operands.size() < 2 || operands[operands.size() - 2].kind != Operand::Kind::Name ||
        operands[operands.size() - 2].text != "/OC" || operands.back().kind != Operand::Kind::Name ||
        !resources.IsDictionary()) {
      return false;
    }
    PdfObject properties = resources.Key("/Properties");
    if (!properties.IsDictionary()) return false;
    return file_.optionalContent.Hides(properties.Key(operands.back().text));
  }

  // Visible sections go on the stack too, so that each EMC takes off its own BMC or BDC.
  // hiddenMarkedContent_ is the number of true entries, and content shows only while it is zero.
  void BeginMarkedContent(bool hidden) {
    if (markedContent_.size() >= limits_.markedContentDepth) {
      throw ContentRefused("marked-content sections (BMC, BDC) nested deeper than " +
                           std::to_string(limits_.markedContentDepth));
    }
    markedContent_.push_back(hidden);
    if (hidden) ++hiddenMarkedContent_;
  }

  void EndMarkedContent() {
    if (markedContent_.size() <= markedContentBase_) return;  // belongs to an outer content stream
    if (markedContent_.back()) --hiddenMarkedContent_;
    markedContent_.pop_back();
  }

  // Outlines and text lines share one limit, checked after each is added, so the sheet is refused
  // at the first one beyond it.
  void CheckShapes() const {
    if (out_.outlines.size() + out_.lines.size() > limits_.shapesPerSheet) RefuseShapes();
  }

  [[noreturn]] void RefuseShapes() const {
    throw ContentRefused("more than " + std::to_string(limits_.shapesPerSheet) +
                         " stroked four-sided outlines and text lines");
  }

  // --- text ----------------------------------------------------------------

  void MoveText(double x, double y) {
    // The shift is measured in the line's own space: under a line matrix that scales by 12, 0 -1.2
    // Td moves down by 14.4. It starts from the line matrix, so moves add up from line start to
    // line start.
    lineMatrix_ = Translation(x, y).Then(lineMatrix_);
    textMatrix_ = lineMatrix_;
    positioned_ = true;
  }

  void NextLine() { MoveText(0.0, -state_.text.leading); }

  // A font is known by its object: however many names it has, it is read once
  // a file. Only a font given directly in a resource dictionary is known by name.
  std::shared_ptr<const FontText> Font(PdfObject& resources, ObjectId owner, const std::string& name) {
    PdfObject font;
    if (resources.IsDictionary()) {
      PdfObject fonts = resources.Key("/Font");
      if (fonts.IsDictionary()) font = fonts.Key(name);
    }
    const bool indirect = font.IsIndirect();
    // The owner is part of the key because two forms may use the same name, say /F1, for different
    // fonts.
    const auto key = std::make_pair(owner, name);
    if (indirect) {
      if (auto known = file_.fonts.Find(font.Id())) return known;
    } else if (const auto found = directFonts_.find(key); found != directFonts_.end()) {
      return found->second;
    }
    // Reading a font costs: its maps count against the content bytes. One
    // byte past what is left lets a map that outruns the budget refuse the sheet.
    auto text = std::make_shared<const FontText>(font, std::min(limits_.toUnicodeBytes, cost_.BytesLeft() + 1));
    // Counted once, when the font is read; finding it again in a cache costs nothing.
    cost_.CountBytes(text->BytesRead());
    if (indirect) {
      file_.fonts.Keep(font.Id(), text);
    } else if (directFonts_.size() < kMostCachedFonts) {
      directFonts_.emplace(key, text);
    }
    return text;
  }

  bool TextShown() {
    if (state_.text.renderMode == 3 || state_.text.renderMode == 7) {
      Note("text in render mode 3 or 7 is invisible: not measured");
      return false;
    }
    if (hiddenMarkedContent_ > 0) {
      Note("content in optional content that is off is not shown: not measured");
      return false;
    }
    // Only an empty clip hides text. Unlike an outline, text is not tested against where the clip
    // lies.
    if (state_.clip && state_.clip->Empty()) {
      Note("text clipped away entirely is not shown: not measured");
      return false;
    }
    return true;
  }

  // Adds shown text to the open line or starts a new one. Hidden text returns before positioned_
  // is cleared, so a new position stays in force for the next visible string.
  void Show(const std::string& bytes) {
    if (!TextShown()) return;
    // Stands in when text is shown before any font is set.
    static const FontText kNoFont;
    const FontText& font = state_.text.font ? *state_.text.font : kNoFont;
    const std::string text = font.Decode(bytes);
    // No position was set since the last string, so this one follows on from it. Showing text does
    // not advance textMatrix_, which is why the joiner is not asked here.
    if (!positioned_ && lines_.Open()) {
      lines_.Append(text);
      return;
    }
    positioned_ = false;
    const Matrix toUser = textMatrix_.Then(state_.ctm);
    TextLine line;
    line.origin = toUser.Apply({0.0, state_.text.rise});
    const auto inText = [this](Point em) {
      return Point{em.x * state_.text.size * state_.text.horizontalScale, em.y * state_.text.size};
    };
    // Vectors, so the matrix's shift does not enter. An em along (1, 0) at size 12 and Tz 50
    // becomes (6, 0) before the matrix applies.
    line.along = toUser.ApplyToVector(inText(font.EmAlong()));
    line.up = toUser.ApplyToVector(inText(font.EmUp()));
    // A size of 0 or a matrix that flattens the text leaves no direction to measure, so the string
    // is dropped. The open line is closed so that later text is not joined across the gap.
    if (!IsFinite(line.origin) || !IsFinite(line.along) || !IsFinite(line.up) || Length(line.along) == 0.0 ||
        Length(line.up) == 0.0) {
      CloseLine();
      return;
    }
    if (lines_.Continues(line)) {
      lines_.Append(text);
      return;
    }
    CloseLine();
    line.text = text;
    // Numbered at its start, from the same counter as the outlines, so the order follows the
    // painting even though the line is stored only when it closes.
    line.order = order_++;
    lines_.Start(std::move(line));
  }

  void CloseLine() {
    if (auto line = lines_.Close()) {
      out_.lines.push_back(std::move(*line));
      CheckShapes();
    }
  }

  // --- XObjects --------------------------------------------------------------

  void Draw(PdfObject& resources, const std::string& name) {
    if (!resources.IsDictionary()) return;
    PdfObject xobjects = resources.Key("/XObject");
    if (!xobjects.IsDictionary()) return;
    PdfObject xobject = xobjects.Key(name);
    if (!xobject.IsStream()) return;
    PdfObject dictionary = xobject.StreamDictionary();
    PdfObject subtype = dictionary.Key("/Subtype");
    if (subtype.IsName("/Image")) {
      ++out_.images;
      return;
    }
    if (!subtype.IsName("/Form")) return;
    if (hiddenMarkedContent_ > 0 || file_.optionalContent.Hides(dictionary.Key("/OC"))) {
      Note("content in optional content that is off is not shown: not measured");
      return;
    }
    const ObjectId id = xobject.Id();
    // Looks only at the forms being drawn now, one inside another, so drawing a form twice in a
    // row is no cycle.
    if (std::find(forms_.begin(), forms_.end(), id) != forms_.end()) {
      throw ContentRefused("Form XObject " + id.Text() + " R draws itself (a cycle of Form XObjects)");
    }
    if (forms_.size() >= static_cast<std::size_t>(limits_.formDepth)) {
      throw ContentRefused("Form XObjects nested deeper than " + std::to_string(limits_.formDepth) + " levels");
    }
    const std::shared_ptr<const std::string> content = FormContent(xobject, cost_.BytesLeft());
    if (!content) {
      Note("Form XObject " + id.Text() + " R cannot be decoded: skipped");
      return;
    }
    // Charged at each drawing, even when the content comes from the cache, so a small form drawn
    // again and again still uses up the budget.
    cost_.CountBytes(content->size());

    Matrix matrix;
    double values[6];
    if (ArrayNumbers(dictionary.Key("/Matrix"), 6, values)) {
      matrix = Matrix{values[0], values[1], values[2], values[3], values[4], values[5]};
    }
    PdfObject formResources = dictionary.Key("/Resources");
    if (!formResources.IsDictionary()) formResources = resources;  // older files let forms use the page's

    const std::size_t outerBase = stateBase_;
    saved_.push_back(state_);
    // Set after the push, so the caller's state lies below the base. Drawn at depth 2, the form
    // starts at depth 3, and a Q there is ignored until the form has its own q.
    stateBase_ = saved_.size();
    // The matrix must be in place before the clip, because the /BBox is given in the form's space.
    state_.ctm = matrix.Then(state_.ctm);
    ClipToBox(dictionary.Key("/BBox"));
    const Matrix textMatrix = textMatrix_, lineMatrix = lineMatrix_;
    const bool positioned = positioned_;
    const std::size_t outerMarkedContent = markedContentBase_;
    markedContentBase_ = markedContent_.size();
    forms_.push_back(id);
    Interpret(formResources, id, *content);
    forms_.pop_back();
    while (markedContent_.size() > markedContentBase_) EndMarkedContent();
    // The base goes back only after the sections the form left open are closed; otherwise a hidden
    // one would keep hiding the caller's content.
    markedContentBase_ = outerMarkedContent;
    textMatrix_ = textMatrix;
    lineMatrix_ = lineMatrix;
    positioned_ = positioned;
    stateBase_ = outerBase;
    // Interpret has already dropped the form's own states, so this takes off the one pushed above,
    // and the form's clip and matrix go with it.
    RestoreTo(saved_.size() - 1);
  }

  // A form shows only inside its /BBox, in the form's own space.
  void ClipToBox(const PdfObject& box) {
    double v[4];
    if (!ArrayNumbers(box, 4, v)) return;
    // Each corner is transformed because the matrix may turn the box; the clip is then the upright
    // area around them.
    const std::vector<Point> corners{state_.ctm.Apply({v[0], v[1]}), state_.ctm.Apply({v[2], v[1]}),
                                     state_.ctm.Apply({v[2], v[3]}), state_.ctm.Apply({v[0], v[3]})};
    for (const Point corner : corners) {
      if (!IsFinite(corner)) return;
    }
    Clip(ClipArea::Around(corners));
  }

  // A form's decoded content, decoded once however often it is drawn; null
  // when it cannot be decoded. Refuses it when it holds more than `left` bytes.
  std::shared_ptr<const std::string> FormContent(const PdfObject& xobject, std::size_t left) {
    const ObjectId id = xobject.Id();
    const auto found = formContents_.find(id);
    // A null found here means that decoding failed before: the failure is remembered as well.
    if (found != formContents_.end()) return found->second;
    auto content = std::make_shared<std::string>();
    const StreamRead read = AppendStreamBytes(xobject, left, *content);
    if (read == StreamRead::TooLarge) RefuseBytes();
    std::shared_ptr<const std::string> kept;
    if (read == StreamRead::Ok) kept = std::move(content);
    // A direct stream has no number to know it again by.
    if (id.IsIndirect()) formContents_.emplace(id, kept);
    return kept;
  }

  // A copy, and declared before cost_, which keeps a reference to it: members are built in this
  // order.
  Limits limits_;
  FileReading& file_;
  SheetCost cost_;
  SheetDrawing out_;
  std::size_t order_ = 0;
  GraphicsState state_;
  std::vector<GraphicsState> saved_;
  std::size_t stateBase_ = 0;  // Q below this depth belongs to an outer content stream: ignored
  PathCollector path_;
  bool clipPending_ = false;         // W or W* seen: the path clips once painted
  std::vector<bool> markedContent_;  // open BMC/BDC, true where hidden
  std::size_t hiddenMarkedContent_ = 0;
  std::size_t markedContentBase_ = 0;  // EMC below this belongs to an outer content stream
  Matrix textMatrix_, lineMatrix_;
  bool positioned_ = true;
  TextLineJoiner lines_;
  std::vector<ObjectId> forms_;
  std::map<std::pair<ObjectId, std::string>, std::shared_ptr<const FontText>> directFonts_;
  std::map<ObjectId, std::shared_ptr<const std::string>> formContents_;
};

}  // namespace

SheetDrawing InterpretSheet(const PdfObject& page, const PdfObject& resources, const Limits& limits,
                            FileReading& file) {
  return Interpreter(limits, file).Run(page, resources);
}

// For a single page: the costs, fonts and optional content start fresh and are dropped afterwards.
// getAttribute also finds /Resources inherited from the page tree, and false asks it not to copy
// shared ones into the page.
SheetDrawing InterpretSheet(QPDFObjectHandle page, const Limits& limits) {
  FileReading file;
  return InterpretSheet(PdfObject(page), PdfObject(QPDFPageObjectHelper(page).getAttribute("/Resources", false)),
                        limits, file);
}

}  // namespace measure
