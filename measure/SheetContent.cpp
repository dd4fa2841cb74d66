#include "SheetContent.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "FontText.h"
#include "StreamBytes.h"
#include "Tokens.h"

namespace measure {
namespace {

constexpr std::size_t kMostOperands = 16;          // operands kept before an operator; no operator takes more
constexpr std::size_t kMostSubpathPoints = 64;     // a subpath with more points is no frame
constexpr std::size_t kMostNotes = 20;
constexpr std::size_t kMostCachedFonts = 4096;

struct Operand {
  enum class Kind { Number, String, Name, Array, Other };
  Kind kind = Kind::Other;
  double number = 0.0;
  std::string text;  // String: its bytes; Name: "/Name"; Array: the bytes of the strings in it, joined
};

struct TextState {
  std::shared_ptr<const FontText> font;
  double size = 0.0;
  double horizontalScale = 1.0;
  double leading = 0.0;
  double rise = 0.0;
};

struct GraphicsState {
  Matrix ctm;
  TextState text;
};

struct Subpath {
  std::vector<Point> points;
  bool closed = false;
  bool usable = true;  // false after a curve, a non-finite point or too many points
};

bool SamePoint(Point a, Point b, double scale) { return Length(a - b) <= 1e-9 * scale; }

// The four corners of a closed subpath drawn as a parallelogram (any start
// corner, either direction, with repeated and in-line points allowed).
bool FourCorners(const Subpath& subpath, std::array<Point, 4>& corners) {
  if (!subpath.usable || subpath.points.size() < 4) return false;
  std::vector<Point> points = subpath.points;
  double scale = 0.0;
  for (const Point p : points) scale = std::max({scale, std::abs(p.x), std::abs(p.y)});
  if (scale == 0.0) return false;
  const bool returns = SamePoint(points.front(), points.back(), scale);
  if (!subpath.closed && !returns) return false;
  if (returns) points.pop_back();
  std::vector<Point> kept;
  for (const Point p : points) {
    if (kept.empty() || !SamePoint(kept.back(), p, scale)) kept.push_back(p);
  }
  if (kept.size() > 1 && SamePoint(kept.front(), kept.back(), scale)) kept.pop_back();
  // Drop points that lie on the line through their neighbours.
  for (bool dropped = true; dropped && kept.size() > 2;) {
    dropped = false;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const Point before = kept[(i + kept.size() - 1) % kept.size()];
      const Point after = kept[(i + 1) % kept.size()];
      const Point in = kept[i] - before;
      const Point out = after - kept[i];
      if (std::abs(Cross(in, out)) <= 1e-9 * Length(in) * Length(out)) {
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
        dropped = true;
        break;
      }
    }
  }
  if (kept.size() != 4) return false;
  // Opposite sides parallel and as long: the diagonals halve each other.
  const Point mismatch = (kept[0] + kept[2]) - (kept[1] + kept[3]);
  const double diagonal = std::max(Length(kept[0] - kept[2]), Length(kept[1] - kept[3]));
  if (!(Length(mismatch) <= 0.01 * diagonal) || diagonal == 0.0) return false;
  std::copy(kept.begin(), kept.end(), corners.begin());
  return true;
}

class Interpreter {
 public:
  explicit Interpreter(const Limits& limits) : limits_(limits) {}

  SheetDrawing Run(QPDFObjectHandle page) {
    QPDFPageObjectHelper helper(page);
    QPDFObjectHandle resources = helper.getAttribute("/Resources", false);
    std::string content;
    QPDFObjectHandle contents = page.getKey("/Contents");
    std::vector<QPDFObjectHandle> streams;
    if (contents.isArray()) {
      for (auto item : contents.aitems()) streams.push_back(item);
    } else {
      streams.push_back(contents);
    }
    for (auto& stream : streams) {
      if (!stream.isStream()) continue;
      const StreamRead read = AppendStreamBytes(stream, limits_.contentBytesPerSheet, content);
      if (read == StreamRead::TooLarge) RefuseBytes();
      if (read == StreamRead::Undecodable) Note("a content stream of the sheet cannot be decoded: skipped");
      content.push_back('\n');  // operators never run on from one stream into the next
    }
    bytes_ = content.size();
    Interpret(resources, page.getObjGen(), content);
    CloseLine();
    return std::move(out_);
  }

 private:
  [[noreturn]] void RefuseBytes() const {
    throw ContentRefused("more than " + std::to_string(limits_.contentBytesPerSheet) +
                         " bytes of decoded content (forms counted each time they are drawn)");
  }

  void Note(const std::string& note) {
    if (out_.notes.size() < kMostNotes && std::find(out_.notes.begin(), out_.notes.end(), note) == out_.notes.end()) {
      out_.notes.push_back(note);
    }
  }

  void Interpret(QPDFObjectHandle& resources, QPDFObjGen owner, const std::string& content) {
    TokenReader reader(content, limits_.tokenBytes);
    std::vector<Operand> operands;
    int arrayDepth = 0;
    int dictionaryDepth = 0;
    Operand array;
    const std::size_t stateBase = saved_.size();
    for (;;) {
      const QPDFTokenizer::Token token = reader.Next();
      const auto type = token.getType();
      if (type == QPDFTokenizer::tt_eof) break;
      if (type == QPDFTokenizer::tt_dict_open) {
        ++dictionaryDepth;
        continue;
      }
      if (type == QPDFTokenizer::tt_dict_close) {
        if (dictionaryDepth > 0 && --dictionaryDepth == 0 && arrayDepth == 0) Push(operands, Operand{});
        continue;
      }
      if (dictionaryDepth > 0) continue;
      if (type == QPDFTokenizer::tt_array_open) {
        if (arrayDepth++ == 0) array = Operand{Operand::Kind::Array, 0.0, {}};
        continue;
      }
      if (type == QPDFTokenizer::tt_array_close) {
        if (arrayDepth > 0 && --arrayDepth == 0) Push(operands, std::move(array));
        continue;
      }
      if (arrayDepth > 0) {
        if (arrayDepth == 1 && type == QPDFTokenizer::tt_string && array.text.size() < limits_.tokenBytes) {
          array.text += token.getValue();
        }
        continue;
      }
      switch (type) {
        case QPDFTokenizer::tt_integer:
        case QPDFTokenizer::tt_real: {
          Operand number{Operand::Kind::Number, 0.0, {}};
          if (!TokenNumber(token, number.number)) number.kind = Operand::Kind::Other;
          Push(operands, std::move(number));
          break;
        }
        case QPDFTokenizer::tt_string:
          Push(operands, Operand{Operand::Kind::String, 0.0, token.getValue()});
          break;
        case QPDFTokenizer::tt_name:
          Push(operands, Operand{Operand::Kind::Name, 0.0, token.getValue()});
          break;
        case QPDFTokenizer::tt_word: {
          if (++out_.operators > limits_.operatorsPerSheet) {
            throw ContentRefused("more than " + std::to_string(limits_.operatorsPerSheet) +
                                 " content operators (forms counted each time they are drawn)");
          }
          const std::string& op = token.getValue();
          if (op == "BI") {
            if (!SkipInlineImage(reader)) {
              RestoreTo(stateBase);
              return;
            }
          } else {
            Execute(op, operands, resources, owner);
          }
          operands.clear();
          break;
        }
        case QPDFTokenizer::tt_bad:
          operands.clear();
          break;
        default:
          Push(operands, Operand{});
          break;
      }
    }
    RestoreTo(stateBase);
  }

  // Skips BI ... ID data EI; false when the data runs to the end.
  bool SkipInlineImage(TokenReader& reader) {
    ++out_.images;
    for (;;) {
      const QPDFTokenizer::Token token = reader.Next();
      if (token.getType() == QPDFTokenizer::tt_eof) return false;
      if (token.isWord("ID")) return reader.SkipInlineImage();
    }
  }

  static void Push(std::vector<Operand>& operands, Operand operand) {
    if (operands.size() == kMostOperands) operands.erase(operands.begin());
    operands.push_back(std::move(operand));
  }

  void RestoreTo(std::size_t depth) {
    while (saved_.size() > depth) {
      state_ = std::move(saved_.back());
      saved_.pop_back();
    }
  }

  // Numbers from the last `count` operands, or false.
  static bool Numbers(const std::vector<Operand>& operands, std::size_t count, double* values) {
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

  void Execute(const std::string& op, const std::vector<Operand>& operands, QPDFObjectHandle& resources,
               QPDFObjGen owner) {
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
          if (saved_.size() > stateBase_) RestoreTo(saved_.size() - 1);
          return;
        case 'm':
          if (Numbers(operands, 2, v)) MoveTo({v[0], v[1]});
          return;
        case 'l':
          if (Numbers(operands, 2, v)) LineTo({v[0], v[1]}, true);
          return;
        case 'c':
          if (Numbers(operands, 6, v)) LineTo({v[4], v[5]}, false);
          return;
        case 'v':
        case 'y':
          if (Numbers(operands, 4, v)) LineTo({v[2], v[3]}, false);
          return;
        case 'h':
          ClosePath();
          return;
        case 'S':
          Paint(true);
          return;
        case 's':
        case 'b':
          ClosePath();
          Paint(true);
          return;
        case 'B':
          Paint(true);
          return;
        case 'f':
        case 'F':
        case 'n':
          Paint(false);
          return;
        case '\'':
          NextLine();
          if (const Operand* text = Last(operands, Operand::Kind::String)) Show(text->text);
          return;
        case '"':
          NextLine();
          if (const Operand* text = Last(operands, Operand::Kind::String)) Show(text->text);
          return;
        default:
          return;
      }
    }
    if (op == "cm") {
      if (Numbers(operands, 6, v)) state_.ctm = Matrix{v[0], v[1], v[2], v[3], v[4], v[5]}.Then(state_.ctm);
    } else if (op == "re") {
      if (Numbers(operands, 4, v)) {
        MoveTo({v[0], v[1]});
        LineTo({v[0] + v[2], v[1]}, true);
        LineTo({v[0] + v[2], v[1] + v[3]}, true);
        LineTo({v[0], v[1] + v[3]}, true);
        ClosePath();
      }
    } else if (op == "f*") {
      Paint(false);
    } else if (op == "B*") {
      Paint(true);
    } else if (op == "b*") {
      ClosePath();
      Paint(true);
    } else if (op == "BT") {
      textMatrix_ = lineMatrix_ = Matrix{};
      positioned_ = true;
    } else if (op == "Tf") {
      if (operands.size() >= 2 && operands[operands.size() - 2].kind == Operand::Kind::Name &&
          Numbers(operands, 1, v)) {
        state_.text.font = Font(resources, owner, operands[operands.size() - 2].text);
        state_.text.size = v[0];
      }
    } else if (op == "Tz") {
      if (Numbers(operands, 1, v)) state_.text.horizontalScale = v[0] / 100.0;
    } else if (op == "TL") {
      if (Numbers(operands, 1, v)) state_.text.leading = v[0];
    } else if (op == "Ts") {
      if (Numbers(operands, 1, v)) state_.text.rise = v[0];
    } else if (op == "Td" || op == "TD") {
      if (Numbers(operands, 2, v)) {
        if (op == "TD") state_.text.leading = -v[1];
        MoveText(v[0], v[1]);
      }
    } else if (op == "Tm") {
      if (Numbers(operands, 6, v)) {
        textMatrix_ = lineMatrix_ = Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
        positioned_ = true;
      }
    } else if (op == "T*") {
      NextLine();
    } else if (op == "Tj") {
      if (const Operand* text = Last(operands, Operand::Kind::String)) Show(text->text);
    } else if (op == "TJ") {
      if (const Operand* text = Last(operands, Operand::Kind::Array)) Show(text->text);
    } else if (op == "Do") {
      if (const Operand* name = Last(operands, Operand::Kind::Name)) Draw(resources, name->text);
    }
  }

  // --- paths ---------------------------------------------------------------

  // Each subpath is judged when the next starts, and only the corners of those
  // that can be frames are kept: a path of millions of rectangles that is only
  // filled held all their points before.
  void MoveTo(Point p) {
    FinishSubpath();
    subpath_.emplace();
    AddPoint(state_.ctm.Apply(p));
  }

  void LineTo(Point p, bool straight) {
    if (!subpath_) return;  // no current point: not a valid path
    if (subpath_->closed) {  // after h the subpath starts again at its first point
      Subpath next;
      next.points.push_back(subpath_->points.empty() ? Point{} : subpath_->points.front());
      next.usable = subpath_->usable;
      FinishSubpath();
      subpath_ = std::move(next);
    }
    if (!straight) subpath_->usable = false;
    AddPoint(state_.ctm.Apply(p));
  }

  void AddPoint(Point p) {
    Subpath& subpath = *subpath_;
    if (!IsFinite(p) || subpath.points.size() >= kMostSubpathPoints) subpath.usable = false;
    if (subpath.usable) subpath.points.push_back(p);
  }

  void ClosePath() {
    if (subpath_) subpath_->closed = true;
  }

  void FinishSubpath() {
    if (!subpath_) return;
    std::array<Point, 4> corners;
    if (FourCorners(*subpath_, corners)) {
      // More than a sheet may keep: a stroke would be refused, a fill keeps none.
      if (framed_.size() < limits_.shapesPerSheet) {
        framed_.push_back(corners);
      } else {
        tooManyFramed_ = true;
      }
    }
    subpath_.reset();
  }

  void Paint(bool stroke) {
    FinishSubpath();
    if (stroke && tooManyFramed_) RefuseShapes();
    if (stroke) {
      for (const auto& corners : framed_) {
        CloseLine();
        out_.outlines.push_back(Outline{corners, order_++});
        CheckShapes();
      }
    }
    framed_.clear();
    tooManyFramed_ = false;
  }

  void CheckShapes() const {
    if (out_.outlines.size() + out_.lines.size() > limits_.shapesPerSheet) RefuseShapes();
  }

  [[noreturn]] void RefuseShapes() const {
    throw ContentRefused("more than " + std::to_string(limits_.shapesPerSheet) +
                         " stroked four-sided outlines and text lines");
  }

  // --- text ----------------------------------------------------------------

  void MoveText(double x, double y) {
    lineMatrix_ = Translation(x, y).Then(lineMatrix_);
    textMatrix_ = lineMatrix_;
    positioned_ = true;
  }

  void NextLine() { MoveText(0.0, -state_.text.leading); }

  std::shared_ptr<const FontText> Font(QPDFObjectHandle& resources, QPDFObjGen owner, const std::string& name) {
    const auto key = std::make_pair(owner, name);
    const auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    QPDFObjectHandle font;
    if (resources.isDictionary()) {
      QPDFObjectHandle fonts = resources.getKey("/Font");
      if (fonts.isDictionary()) font = fonts.getKey(name);
    }
    // A /ToUnicode map costs reading: it counts against the sheet's content bytes.
    const std::size_t left = limits_.contentBytesPerSheet - std::min(bytes_, limits_.contentBytesPerSheet);
    auto text = std::make_shared<const FontText>(font, std::min(limits_.toUnicodeBytes, left));
    bytes_ += text->BytesRead();
    if (fonts_.size() < kMostCachedFonts) fonts_.emplace(key, text);
    return text;
  }

  void Show(const std::string& bytes) {
    static const FontText kNoFont;
    const std::string text = (state_.text.font ? *state_.text.font : kNoFont).Decode(bytes);
    if (!positioned_ && lineOpen_) {
      Append(text);
      return;
    }
    positioned_ = false;
    const Matrix toUser = textMatrix_.Then(state_.ctm);
    TextLine line;
    line.origin = toUser.Apply({0.0, state_.text.rise});
    line.along = toUser.ApplyToVector({state_.text.size * state_.text.horizontalScale, 0.0});
    line.up = toUser.ApplyToVector({0.0, state_.text.size});
    if (!IsFinite(line.origin) || !IsFinite(line.along) || !IsFinite(line.up) || Length(line.along) == 0.0 ||
        Length(line.up) == 0.0) {
      CloseLine();
      return;
    }
    if (lineOpen_ && Continues(current_, line)) {
      Append(text);
      return;
    }
    CloseLine();
    line.text = text;
    line.order = order_++;
    current_ = std::move(line);
    lineOpen_ = true;
    Trim();
  }

  // The new piece starts on the open line's baseline, further along it.
  static bool Continues(const TextLine& open, const TextLine& piece) {
    const double along = Length(open.along);
    const Point direction = (1.0 / along) * open.along;
    const Point pieceDirection = (1.0 / Length(piece.along)) * piece.along;
    if (std::abs(Cross(direction, pieceDirection)) > 1e-3 || Dot(direction, pieceDirection) <= 0.0) return false;
    // A line in another size is another line, however close (the size line on a very low page).
    if (std::abs(Length(piece.up) - Length(open.up)) > 0.01 * Length(open.up)) return false;
    const Point offset = piece.origin - open.origin;
    return std::abs(Cross(direction, offset)) <= 0.3 * Length(open.up) && Dot(direction, offset) >= -0.1 * along;
  }

  void Append(const std::string& text) {
    current_.text += text;
    // Cut only once twice the tail has gathered: cutting after every piece
    // moved the whole tail for each short show, millions of times on a long line.
    if (current_.text.size() > 2 * kTextLineTail) Trim();
  }

  void Trim() {
    if (current_.text.size() > kTextLineTail) current_.text.erase(0, current_.text.size() - kTextLineTail);
  }

  void CloseLine() {
    if (!lineOpen_) return;
    lineOpen_ = false;
    Trim();
    out_.lines.push_back(std::move(current_));
    current_ = TextLine{};
    CheckShapes();
  }

  // --- XObjects --------------------------------------------------------------

  void Draw(QPDFObjectHandle& resources, const std::string& name) {
    if (!resources.isDictionary()) return;
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) return;
    QPDFObjectHandle xobject = xobjects.getKey(name);
    if (!xobject.isStream()) return;
    QPDFObjectHandle dictionary = xobject.getDict();
    QPDFObjectHandle subtype = dictionary.getKey("/Subtype");
    if (subtype.isNameAndEquals("/Image")) {
      ++out_.images;
      return;
    }
    if (!subtype.isNameAndEquals("/Form")) return;
    const QPDFObjGen id = xobject.getObjGen();
    if (std::find(forms_.begin(), forms_.end(), id) != forms_.end()) {
      throw ContentRefused("Form XObject " + id.unparse(' ') + " R draws itself (a cycle of Form XObjects)");
    }
    if (forms_.size() >= static_cast<std::size_t>(limits_.formDepth)) {
      throw ContentRefused("Form XObjects nested deeper than " + std::to_string(limits_.formDepth) + " levels");
    }
    const std::size_t left = limits_.contentBytesPerSheet - std::min(bytes_, limits_.contentBytesPerSheet);
    const std::shared_ptr<const std::string> content = FormContent(xobject, left);
    if (!content) {
      Note("Form XObject " + id.unparse(' ') + " R cannot be decoded: skipped");
      return;
    }
    if (content->size() > left) RefuseBytes();
    bytes_ += content->size();

    Matrix matrix;
    QPDFObjectHandle m = dictionary.getKey("/Matrix");
    if (m.isArray() && m.getArrayNItems() == 6) {
      double values[6];
      bool numbers = true;
      for (int i = 0; i < 6; ++i) numbers = numbers && m.getArrayItem(i).getValueAsNumber(values[i]);
      if (numbers) matrix = Matrix{values[0], values[1], values[2], values[3], values[4], values[5]};
    }
    QPDFObjectHandle formResources = dictionary.getKey("/Resources");
    if (!formResources.isDictionary()) formResources = resources;  // older files let forms use the page's

    const std::size_t outerBase = stateBase_;
    saved_.push_back(state_);
    stateBase_ = saved_.size();
    state_.ctm = matrix.Then(state_.ctm);
    const Matrix textMatrix = textMatrix_, lineMatrix = lineMatrix_;
    const bool positioned = positioned_;
    forms_.push_back(id);
    Interpret(formResources, id, *content);
    forms_.pop_back();
    textMatrix_ = textMatrix;
    lineMatrix_ = lineMatrix;
    positioned_ = positioned;
    stateBase_ = outerBase;
    RestoreTo(saved_.size() - 1);
  }

  // A form's decoded content, decoded once however often it is drawn; null
  // when it cannot be decoded. Refuses it when it holds more than `left` bytes.
  std::shared_ptr<const std::string> FormContent(QPDFObjectHandle xobject, std::size_t left) {
    const QPDFObjGen id = xobject.getObjGen();
    const auto found = formContents_.find(id);
    if (found != formContents_.end()) return found->second;
    auto content = std::make_shared<std::string>();
    const StreamRead read = AppendStreamBytes(xobject, left, *content);
    if (read == StreamRead::TooLarge) RefuseBytes();
    std::shared_ptr<const std::string> kept;
    if (read == StreamRead::Ok) kept = std::move(content);
    // A direct stream has no number to know it again by.
    if (id.isIndirect()) formContents_.emplace(id, kept);
    return kept;
  }

  Limits limits_;
  SheetDrawing out_;
  std::size_t bytes_ = 0;
  std::size_t order_ = 0;
  GraphicsState state_;
  std::vector<GraphicsState> saved_;
  std::size_t stateBase_ = 0;  // Q below this depth belongs to an outer content stream: ignored
  std::optional<Subpath> subpath_;              // the one being drawn
  std::vector<std::array<Point, 4>> framed_;  // the path's finished subpaths that can be frames
  bool tooManyFramed_ = false;
  Matrix textMatrix_, lineMatrix_;
  bool positioned_ = true;
  TextLine current_;
  bool lineOpen_ = false;
  std::vector<QPDFObjGen> forms_;
  std::map<std::pair<QPDFObjGen, std::string>, std::shared_ptr<const FontText>> fonts_;
  std::map<QPDFObjGen, std::shared_ptr<const std::string>> formContents_;
};

}  // namespace

SheetDrawing InterpretSheet(QPDFObjectHandle page, const Limits& limits) { return Interpreter(limits).Run(page); }

}  // namespace measure
