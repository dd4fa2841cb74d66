#pragma once

// Walks what a page draws, operation by operation, with libqpdf: its content
// streams, and (when asked) the content of each form XObject it places, where
// the form's `Do` stands, between a `q` and a `Q` of the walk's own, as a
// reader runs a form inside a saved graphics state. What each operation
// means (q/Q, cm, paths, text, colours) is the caller's to follow.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace testsupport {

struct WalkedOperation {
  std::string op;
  std::vector<QPDFObjectHandle> operands;
  QPDFObjectHandle resources;  // of the stream the operation stands in
  int formDepth = 0;           // 0 on the page, 1 inside a form the page places, and so on

  // Operand i as a number, read from its digits as written (locale-free,
  // unlike qpdf's own conversion); throws std::runtime_error for a non-number.
  double Number(std::size_t i) const;
  // Operand i as a name ("/F1"); throws std::runtime_error for a non-name.
  std::string Name(std::size_t i) const;
  // Operand i as a string's bytes; throws std::runtime_error for a non-string.
  std::string String(std::size_t i) const;
};

enum class Forms { Followed, NotFollowed };

using OperationVisitor = std::function<void(const WalkedOperation&)>;

// Calls `visit` for each operation of the page's content, in order. With
// Forms::Followed a `Do` of a form XObject is visited, then the synthetic `q`,
// the form's operations and the synthetic `Q`. Throws std::runtime_error when
// a stream ends with operands but no operator or a placed form is missing.
void WalkPage(QPDFPageObjectHelper page, Forms forms, const OperationVisitor& visit);

// The same for one content stream (a form XObject) with its own resources.
void WalkStream(QPDFObjectHandle stream, QPDFObjectHandle resources, Forms forms, const OperationVisitor& visit);

// A PDF number token's value, read exactly as written whatever the locale.
double ParseNumberToken(const std::string& token);

}  // namespace testsupport
