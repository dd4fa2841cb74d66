/*
 * Turns qpdf's stream of parsed objects into whole operations and hands each to a visitor.
 * Operands pile up in a Walker until an operator arrives, which then takes them all. A `Do` that
 * places a form starts a nested Walker with the form's own resources and a depth one greater,
 * while the visitor is shared by all levels. The accessors of WalkedOperation check an operand's
 * type before converting it.
 */
#include "ContentWalk.h"

#include <charconv>
#include <stdexcept>
#include <utility>

namespace testsupport {
namespace {

class Walker : public QPDFObjectHandle::ParserCallbacks {
 public:
  Walker(QPDFObjectHandle resources, Forms forms, int formDepth, const OperationVisitor& visit)
      : resources_(std::move(resources)), forms_(forms), formDepth_(formDepth), visit_(visit) {}

  void handleObject(QPDFObjectHandle object) override {
    if (!object.isOperator()) {
      operands_.push_back(object);
      return;
    }
    WalkedOperation operation{object.getOperatorValue(), std::move(operands_), resources_, formDepth_};
    // A moved-from vector has no guaranteed content, so it is cleared before the next operation
    // collects its operands.
    operands_.clear();
    visit_(operation);
    // The visitor sees the `Do` first, so it can note the state the form starts from.
    if (operation.op == "Do" && forms_ == Forms::Followed) EnterForm(operation);
  }

  void handleEOF() override {
    if (!operands_.empty()) throw std::runtime_error("a content stream ends with operands but no operator");
  }

 private:
  void EnterForm(const WalkedOperation& placing) {
    QPDFObjectHandle form = resources_.getKey("/XObject").getKey(placing.Name(0));
    if (!form.isStream()) throw std::runtime_error("the XObject " + placing.Name(0) + " is not in the resources");
    if (form.getDict().getKey("/Subtype").getName() != "/Form") return;  // an image draws no operations
    // The synthetic pair carries the form's depth but the resources of the stream that places it.
    visit_({"q", {}, resources_, formDepth_ + 1});
    WalkStream(form, form.getDict().getKey("/Resources"), forms_, visit_, formDepth_ + 1);
    visit_({"Q", {}, resources_, formDepth_ + 1});
  }

 public:
  static void WalkStream(QPDFObjectHandle stream, QPDFObjectHandle resources, Forms forms,
                         const OperationVisitor& visit, int formDepth) {
    // A fresh Walker keeps the form's operands apart from those of the outer stream.
    Walker inner(std::move(resources), forms, formDepth, visit);
    QPDFObjectHandle::parseContentStream(stream, &inner);
  }

 private:
  QPDFObjectHandle resources_;
  Forms forms_;
  int formDepth_;
  // Held by reference, so the visitor must outlive the walk.
  const OperationVisitor& visit_;
  std::vector<QPDFObjectHandle> operands_;
};

}  // namespace

double ParseNumberToken(const std::string& token) {
  double value = 0.0;
  const char* begin = token.data();
  const char* end = token.data() + token.size();
  // PDF allows a leading plus sign, which from_chars refuses.
  if (begin != end && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
  // The whole token must be used up: with the fixed format "1e5" stops at the "e" and is refused.
  if (result.ec != std::errc() || result.ptr != end) throw std::runtime_error("not a PDF number: '" + token + "'");
  return value;
}

double WalkedOperation::Number(std::size_t i) const {
  QPDFObjectHandle operand = operands.at(i);
  if (!operand.isNumber()) throw std::runtime_error("operand " + std::to_string(i) + " of " + op + " is not a number");
  // A real is taken as its text in the file, so no digits are lost on the way.
  return ParseNumberToken(operand.isReal() ? operand.getRealValue() : operand.unparse());
}

std::string WalkedOperation::Name(std::size_t i) const {
  QPDFObjectHandle operand = operands.at(i);
  if (!operand.isName()) throw std::runtime_error("operand " + std::to_string(i) + " of " + op + " is not a name");
  return operand.getName();
}

std::string WalkedOperation::String(std::size_t i) const {
  QPDFObjectHandle operand = operands.at(i);
  if (!operand.isString()) throw std::runtime_error("operand " + std::to_string(i) + " of " + op + " is not a string");
  return operand.getStringValue();
}

void WalkPage(QPDFPageObjectHelper page, Forms forms, const OperationVisitor& visit) {
  Walker walker(page.getAttribute("/Resources", false), forms, 0, visit);
  page.parseContents(&walker);
}

void WalkStream(QPDFObjectHandle stream, QPDFObjectHandle resources, Forms forms, const OperationVisitor& visit) {
  Walker::WalkStream(std::move(stream), std::move(resources), forms, visit, 0);
}

}  // namespace testsupport
