#include "SheetContent.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "ArrayNumbers.h"
#include "FontText.h"
#include "StreamBytes.h"
#include "Tokens.h"

namespace measure {
namespace {

constexpr std::size_t kMostOperands = 16;          // operands kept before an operator; no operator takes more
constexpr std::size_t kMostSubpathPoints = 64;     // a subpath with more points is no frame
constexpr std::size_t kMostNotes = 20;
constexpr std::size_t kMostCachedFonts = 4096;      // fonts given directly in a resource dictionary

// Where painting can show on the sheet: a bounding box of the clipping path,
// so what lies wholly outside it is certainly not shown.
struct Area {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;

  static Area Around(const std::vector<Point>& points) {
    Area area{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const Point p : points) {
      area.x0 = std::min(area.x0, p.x), area.y0 = std::min(area.y0, p.y);
      area.x1 = std::max(area.x1, p.x), area.y1 = std::max(area.y1, p.y);
    }
    return area;
  }
  bool Empty() const { return !(x0 < x1 && y0 < y1); }
  bool Meets(const Area& other) const {
    return !Empty() && std::max(x0, other.x0) <= std::min(x1, other.x1) &&
           std::max(y0, other.y0) <= std::min(y1, other.y1);
  }
  Area Within(const Area& other) const {
    return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1), std::min(y1, other.y1)};
  }
};

struct Operand {
  enum class Kind { Number, String, Name, Array, Other };
  Kind kind = Kind::Other;
  double number = 0.0;
  std::string text;  // String: its bytes; Name: "/Name"; Array: the bytes of the strings in it, joined
};

struct TextState {
  std::shared_ptr<const FontText> font;
  int renderMode = 0;
  double size = 0.0;
  double horizontalScale = 1.0;
  double leading = 0.0;
  double rise = 0.0;
};

struct GraphicsState {
  Matrix ctm;
  TextState text;
  std::optional<Area> clip;  // none: not clipped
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

// What an inline image's dictionary says of its data's length.
struct InlineImage {
  double width = 0.0, height = 0.0, bitsPerComponent = 0.0;
  int components = 0;  // 0: unknown, such as a named colour space
  bool mask = false, filtered = false;
  double length = -1.0;  // /L, where given

  // The data's length in bytes, where the dictionary fixes it.
  std::optional<std::size_t> DataLength() const {
    if (length >= 0.0) return Bytes(length);
    if (filtered) return std::nullopt;
    const int perPixel = mask ? 1 : components;
    const double bits = mask ? 1.0 : bitsPerComponent;
    if (perPixel == 0 || !(width > 0.0) || !(height > 0.0) || !(bits > 0.0)) return std::nullopt;
    return Bytes(std::ceil(width * bits * perPixel / 8.0) * height);
  }

 private:
  static std::optional<std::size_t> Bytes(double value) {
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

class Interpreter {
 public:
  Interpreter(const Limits& limits, FileReading& file) : limits_(limits), file_(file), cost_(limits_, file.cost) {}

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
    const std::size_t left = cost_.BytesLeft();
    for (auto& stream : streams) {
      if (!stream.isStream()) continue;
      const StreamRead read = AppendStreamBytes(stream, left, content);
      if (read == StreamRead::TooLarge) RefuseBytes();
      if (read == StreamRead::Undecodable) Note("a content stream of the sheet cannot be decoded: skipped");
      if (content.size() < left) content.push_back('\n');  // operators never run on from one stream into the next
    }
    cost_.CountBytes(content.size());
    Interpret(resources, page.getObjGen(), content);
    CloseLine();
    out_.operators = cost_.Operators();
    return std::move(out_);
  }

 private:
  // Throws the refusal of whichever limit, the sheet's or the file's, is nearer.
  [[noreturn]] void RefuseBytes() {
    cost_.CountBytes(cost_.BytesLeft() + 1);
    throw ContentRefused("more decoded content than the limits allow");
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
      if (reader.Overlong(token)) {
        // Its tail is part of the token, not content: no viewer draws it.
        Note("a token over " + std::to_string(limits_.tokenBytes) +
             " bytes ends the reading of its content stream: the rest is not read");
        break;
      }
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
          cost_.CountOperator();
          const std::string& op = token.getValue();
          if (op == "BI") {
            if (!SkipInlineImage(reader)) {
              Note("an inline image's data runs to the end of its content stream: the rest is not read");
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

  // Skips BI ... ID data EI; false when the data runs to the end. Where the
  // dictionary fixes the data's length, that many bytes are skipped, as
  // viewers do: image data may itself hold the bytes "EI ".
  bool SkipInlineImage(TokenReader& reader) {
    ++out_.images;
    InlineImage image;
    std::string key;
    int arrayDepth = 0, dictionaryDepth = 0;
    for (;;) {
      const QPDFTokenizer::Token token = reader.Next();
      const auto type = token.getType();
      if (type == QPDFTokenizer::tt_eof || reader.Overlong(token)) return false;
      if (token.isWord("ID")) break;
      if (type == QPDFTokenizer::tt_dict_open) ++dictionaryDepth;
      if (type == QPDFTokenizer::tt_dict_close && dictionaryDepth > 0 && --dictionaryDepth == 0) key.clear();
      if (dictionaryDepth > 0 || type == QPDFTokenizer::tt_dict_close) continue;
      if (type == QPDFTokenizer::tt_array_open) {
        if (arrayDepth++ == 0 && (key == "/F" || key == "/Filter")) image.filtered = false;
        continue;
      }
      if (type == QPDFTokenizer::tt_array_close) {
        if (arrayDepth > 0 && --arrayDepth == 0) key.clear();
        continue;
      }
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

  static void ReadInlineImageValue(const std::string& key, const QPDFTokenizer::Token& token, bool inArray,
                                   InlineImage& image) {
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
          if (Numbers(operands, 6, v)) {
            Extend({v[0], v[1]});
            Extend({v[2], v[3]});
            LineTo({v[4], v[5]}, false);
          }
          return;
        case 'v':
        case 'y':
          if (Numbers(operands, 4, v)) {
            Extend({v[0], v[1]});
            LineTo({v[2], v[3]}, false);
          }
          return;
        case 'h':
          ClosePath();
          return;
        case 'S':
          Paint(true);
          return;
        case 'W':
          clipPending_ = true;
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
    } else if (op == "W*") {
      clipPending_ = true;
    } else if (op == "Tr") {
      if (Numbers(operands, 1, v) && std::isfinite(v[0])) {
        state_.text.renderMode = static_cast<int>(std::clamp(v[0], -1.0, 8.0));
      }
    } else if (op == "BMC") {
      BeginMarkedContent(false);
    } else if (op == "BDC") {
      BeginMarkedContent(HiddenByProperties(operands, resources));
    } else if (op == "EMC") {
      EndMarkedContent();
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
    Extend(p);
  }

  // The path's bounding box, for a clip made of it; curves by their control points.
  void Extend(Point p) {
    const Point seen = state_.ctm.Apply(p);
    if (!IsFinite(seen)) {
      pathBoxUsable_ = false;
      return;
    }
    if (pathBox_.empty()) {
      pathBox_ = {seen, seen};
    } else {
      pathBox_[0] = {std::min(pathBox_[0].x, seen.x), std::min(pathBox_[0].y, seen.y)};
      pathBox_[1] = {std::max(pathBox_[1].x, seen.x), std::max(pathBox_[1].y, seen.y)};
    }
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
    Extend(p);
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
        if (!Shown(corners)) continue;
        CloseLine();
        out_.outlines.push_back(Outline{corners, order_++});
        CheckShapes();
      }
    }
    framed_.clear();
    tooManyFramed_ = false;
    // A new clip applies after the path that makes it is painted.
    if (clipPending_) Clip(pathBoxUsable_ && !pathBox_.empty() ? Area::Around(pathBox_) : std::optional<Area>());
    clipPending_ = false;
    pathBox_.clear();
    pathBoxUsable_ = true;
  }

  // An unknown area (a path with non-finite points) leaves the clip as it was.
  void Clip(std::optional<Area> area) {
    if (!area) return;
    // A path of no points, or one in a line, clips everything away.
    if (!(area->x0 < area->x1 && area->y0 < area->y1)) area = Area{};
    state_.clip = state_.clip ? state_.clip->Within(*area) : *area;
  }

  bool Shown(const std::array<Point, 4>& corners) {
    if (hiddenMarkedContent_ > 0) {
      Note("content in optional content that is off is not shown: not measured");
      return false;
    }
    if (state_.clip && !state_.clip->Meets(Area::Around({corners.begin(), corners.end()}))) {
      Note("a stroked outline clipped away entirely is not shown: not measured");
      return false;
    }
    return true;
  }

  // --- marked content --------------------------------------------------------

  // BDC /OC /Name: hidden when the group the resources name is off.
  bool HiddenByProperties(const std::vector<Operand>& operands, QPDFObjectHandle& resources) const {
    if (operands.size() < 2 || operands[operands.size() - 2].kind != Operand::Kind::Name ||
        operands[operands.size() - 2].text != "/OC" || operands.back().kind != Operand::Kind::Name ||
        !resources.isDictionary()) {
      return false;
    }
    QPDFObjectHandle properties = resources.getKey("/Properties");
    if (!properties.isDictionary()) return false;
    return file_.optionalContent.Hides(properties.getKey(operands.back().text));
  }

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

  // A font is known by its object: however many names it has, it is read once
  // a file. Only a font given directly in a resource dictionary is known by name.
  std::shared_ptr<const FontText> Font(QPDFObjectHandle& resources, QPDFObjGen owner, const std::string& name) {
    QPDFObjectHandle font;
    if (resources.isDictionary()) {
      QPDFObjectHandle fonts = resources.getKey("/Font");
      if (fonts.isDictionary()) font = fonts.getKey(name);
    }
    const bool indirect = font.isIndirect();
    const auto key = std::make_pair(owner, name);
    if (indirect) {
      if (auto known = file_.fonts.Find(font.getObjGen())) return known;
    } else if (const auto found = directFonts_.find(key); found != directFonts_.end()) {
      return found->second;
    }
    // Reading a font costs: its maps count against the content bytes. One
    // byte past what is left lets a map that outruns the budget refuse the sheet.
    auto text = std::make_shared<const FontText>(font, std::min(limits_.toUnicodeBytes, cost_.BytesLeft() + 1));
    cost_.CountBytes(text->BytesRead());
    if (indirect) {
      file_.fonts.Keep(font.getObjGen(), text);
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
    if (state_.clip && state_.clip->Empty()) {
      Note("text clipped away entirely is not shown: not measured");
      return false;
    }
    return true;
  }

  void Show(const std::string& bytes) {
    if (!TextShown()) return;
    static const FontText kNoFont;
    const FontText& font = state_.text.font ? *state_.text.font : kNoFont;
    const std::string text = font.Decode(bytes);
    if (!positioned_ && lineOpen_) {
      Append(text);
      return;
    }
    positioned_ = false;
    const Matrix toUser = textMatrix_.Then(state_.ctm);
    TextLine line;
    line.origin = toUser.Apply({0.0, state_.text.rise});
    const auto inText = [this](Point em) {
      return Point{em.x * state_.text.size * state_.text.horizontalScale, em.y * state_.text.size};
    };
    line.along = toUser.ApplyToVector(inText(font.EmAlong()));
    line.up = toUser.ApplyToVector(inText(font.EmUp()));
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
    if (hiddenMarkedContent_ > 0 || file_.optionalContent.Hides(dictionary.getKey("/OC"))) {
      Note("content in optional content that is off is not shown: not measured");
      return;
    }
    const QPDFObjGen id = xobject.getObjGen();
    if (std::find(forms_.begin(), forms_.end(), id) != forms_.end()) {
      throw ContentRefused("Form XObject " + id.unparse(' ') + " R draws itself (a cycle of Form XObjects)");
    }
    if (forms_.size() >= static_cast<std::size_t>(limits_.formDepth)) {
      throw ContentRefused("Form XObjects nested deeper than " + std::to_string(limits_.formDepth) + " levels");
    }
    const std::shared_ptr<const std::string> content = FormContent(xobject, cost_.BytesLeft());
    if (!content) {
      Note("Form XObject " + id.unparse(' ') + " R cannot be decoded: skipped");
      return;
    }
    cost_.CountBytes(content->size());

    Matrix matrix;
    double values[6];
    if (ArrayNumbers(dictionary.getKey("/Matrix"), 6, values)) {
      matrix = Matrix{values[0], values[1], values[2], values[3], values[4], values[5]};
    }
    QPDFObjectHandle formResources = dictionary.getKey("/Resources");
    if (!formResources.isDictionary()) formResources = resources;  // older files let forms use the page's

    const std::size_t outerBase = stateBase_;
    saved_.push_back(state_);
    stateBase_ = saved_.size();
    state_.ctm = matrix.Then(state_.ctm);
    ClipToBox(dictionary.getKey("/BBox"));
    const Matrix textMatrix = textMatrix_, lineMatrix = lineMatrix_;
    const bool positioned = positioned_;
    const std::size_t outerMarkedContent = markedContentBase_;
    markedContentBase_ = markedContent_.size();
    forms_.push_back(id);
    Interpret(formResources, id, *content);
    forms_.pop_back();
    while (markedContent_.size() > markedContentBase_) EndMarkedContent();
    markedContentBase_ = outerMarkedContent;
    textMatrix_ = textMatrix;
    lineMatrix_ = lineMatrix;
    positioned_ = positioned;
    stateBase_ = outerBase;
    RestoreTo(saved_.size() - 1);
  }

  // A form shows only inside its /BBox, in the form's own space.
  void ClipToBox(QPDFObjectHandle box) {
    double v[4];
    if (!ArrayNumbers(box, 4, v)) return;
    const std::vector<Point> corners{state_.ctm.Apply({v[0], v[1]}), state_.ctm.Apply({v[2], v[1]}),
                                     state_.ctm.Apply({v[2], v[3]}), state_.ctm.Apply({v[0], v[3]})};
    for (const Point corner : corners) {
      if (!IsFinite(corner)) return;
    }
    Clip(Area::Around(corners));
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
  FileReading& file_;
  SheetCost cost_;
  SheetDrawing out_;
  std::size_t order_ = 0;
  GraphicsState state_;
  std::vector<GraphicsState> saved_;
  std::size_t stateBase_ = 0;  // Q below this depth belongs to an outer content stream: ignored
  std::optional<Subpath> subpath_;              // the one being drawn
  std::vector<std::array<Point, 4>> framed_;  // the path's finished subpaths that can be frames
  bool tooManyFramed_ = false;
  std::vector<Point> pathBox_;  // the current path's lowest and highest corner, when it has points
  bool pathBoxUsable_ = true;
  bool clipPending_ = false;    // W or W* seen: the path clips once painted
  std::vector<bool> markedContent_;  // open BMC/BDC, true where hidden
  std::size_t hiddenMarkedContent_ = 0;
  std::size_t markedContentBase_ = 0;  // EMC below this belongs to an outer content stream
  Matrix textMatrix_, lineMatrix_;
  bool positioned_ = true;
  TextLine current_;
  bool lineOpen_ = false;
  std::vector<QPDFObjGen> forms_;
  std::map<std::pair<QPDFObjGen, std::string>, std::shared_ptr<const FontText>> directFonts_;
  std::map<QPDFObjGen, std::shared_ptr<const std::string>> formContents_;
};

}  // namespace

SheetDrawing InterpretSheet(QPDFObjectHandle page, const Limits& limits, FileReading& file) {
  return Interpreter(limits, file).Run(page);
}

SheetDrawing InterpretSheet(QPDFObjectHandle page, const Limits& limits) {
  FileReading file;
  return InterpretSheet(page, limits, file);
}

}  // namespace measure
