#include "TextLineJoiner.h"

#include <cmath>
#include <utility>

namespace measure {

void TextLineJoiner::Append(const std::string& text) {
  current_.text += text;
  // Cut only once twice the tail has gathered: cutting after every piece
  // moved the whole tail for each short show, millions of times on a long line.
  if (current_.text.size() > 2 * kTextLineTail) Trim();
}

// The new piece starts on the open line's baseline, further along it.
bool TextLineJoiner::Continues(const TextLine& piece) const {
  if (!open_) return false;
  const TextLine& open = current_;
  const double along = Length(open.along);
  const Point direction = (1.0 / along) * open.along;
  const Point pieceDirection = (1.0 / Length(piece.along)) * piece.along;
  if (std::abs(Cross(direction, pieceDirection)) > 1e-3 || Dot(direction, pieceDirection) <= 0.0) return false;
  // A line in another size is another line, however close (the size line on a very low page).
  if (std::abs(Length(piece.up) - Length(open.up)) > 0.01 * Length(open.up)) return false;
  const Point offset = piece.origin - open.origin;
  return std::abs(Cross(direction, offset)) <= 0.3 * Length(open.up) && Dot(direction, offset) >= -0.1 * along;
}

void TextLineJoiner::Start(TextLine line) {
  current_ = std::move(line);
  open_ = true;
  Trim();
}

std::optional<TextLine> TextLineJoiner::Close() {
  if (!open_) return std::nullopt;
  open_ = false;
  Trim();
  TextLine line = std::move(current_);
  current_ = TextLine{};
  return line;
}

void TextLineJoiner::Trim() {
  if (current_.text.size() > kTextLineTail) current_.text.erase(0, current_.text.size() - kTextLineTail);
}

}  // namespace measure
