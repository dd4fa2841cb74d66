/*
 * Answers each read from one of two sources: the PdfNode when node_ is set, otherwise the libqpdf
 * handle, with an uninitialized handle standing for null. On the node side, the typed reads throw
 * NotPlainPdf for a wrong type, while the Is tests and Number just return false. At, HasKey and
 * Key pass values through Resolved, so callers get the object a reference leads to, and the
 * returned handle shares ownership of the indirect object its node lies in.
 */
#include "PdfObject.h"

#include <algorithm>

#include "PlainPdf.h"

namespace measure {
namespace {

// Stands in for the value of an absent key. Its static storage lets handles point at it, and a
// non-null node_ keeps them on the node side.
const PdfNode kNullNode;

}  // namespace

const PdfNode* PdfNode::Find(std::string_view key) const {
  // `sorted` holds indices, so keys and items stay parallel in their own order: with keys
  // {"/Size", "/ID"} it is {1, 0}, and a search for "/Size" stops at its second element, index 0,
  // and returns items[0].
  if (!sorted.empty()) {
    const auto found = std::lower_bound(sorted.begin(), sorted.end(), key,
                                        [this](unsigned index, std::string_view k) { return keys[index] < k; });
    return found != sorted.end() && keys[*found] == key ? &items[*found] : nullptr;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) return &items[i];
  }
  return nullptr;
}

PdfObject::PdfObject(QPDFObjectHandle object) : qpdf_(std::move(object)) {}

// `type` and `qpdfTest` must name the same kind of object, or the answer would depend on which
// reader opened the file.
bool PdfObject::IsType(PdfNode::Type type, bool (QPDFObjectHandle::*qpdfTest)()) const {
  if (node_ != nullptr) return node_->type == type;
  if (!qpdf_.isInitialized()) return type == PdfNode::Type::Null;
  return (qpdf_.*qpdfTest)();
}

bool PdfObject::IsNull() const { return IsType(PdfNode::Type::Null, &QPDFObjectHandle::isNull); }
bool PdfObject::IsInteger() const { return IsType(PdfNode::Type::Integer, &QPDFObjectHandle::isInteger); }
bool PdfObject::IsName() const { return IsType(PdfNode::Type::Name, &QPDFObjectHandle::isName); }
bool PdfObject::IsArray() const { return IsType(PdfNode::Type::Array, &QPDFObjectHandle::isArray); }
bool PdfObject::IsDictionary() const { return IsType(PdfNode::Type::Dictionary, &QPDFObjectHandle::isDictionary); }
bool PdfObject::IsStream() const { return IsType(PdfNode::Type::Stream, &QPDFObjectHandle::isStream); }

bool PdfObject::IsName(std::string_view name) const {
  if (node_ != nullptr) return node_->type == PdfNode::Type::Name && node_->text == name;
  return qpdf_.isInitialized() && qpdf_.isNameAndEquals(std::string(name));
}

ObjectId PdfObject::Id() const {
  // Resolved sets id_ to the reference it followed, or to 0 0 for a value written in place, so it
  // tells how this object was reached.
  if (node_ != nullptr || !qpdf_.isInitialized()) return id_;
  const QPDFObjGen id = qpdf_.getObjGen();
  return {id.getObj(), id.getGen()};
}

bool PdfObject::SameAs(const PdfObject& other) const {
  // Compares node addresses, so equal objects parsed separately differ, and a handle from one
  // reader never matches one from the other.
  if (node_ != nullptr || other.node_ != nullptr) return node_ == other.node_;
  if (!qpdf_.isInitialized() || !other.qpdf_.isInitialized()) return false;
  return qpdf_.isSameObjectAs(other.qpdf_);
}

long long PdfObject::Integer() const {
  if (node_ != nullptr) {
    if (node_->type != PdfNode::Type::Integer) throw NotPlainPdf{};
    return node_->integer;
  }
  return qpdf_.isInitialized() ? qpdf_.getIntValue() : 0;
}

std::string PdfObject::Name() const {
  if (node_ != nullptr) {
    if (node_->type != PdfNode::Type::Name) throw NotPlainPdf{};
    return node_->text;
  }
  return qpdf_.isInitialized() ? qpdf_.getName() : std::string();
}

bool PdfObject::Number(double& value) const {
  if (node_ != nullptr) {
    if (node_->type == PdfNode::Type::Integer) {
      // An integer counts as a number too, so a coordinate may be written 612 or 612.0.
      value = static_cast<double>(node_->integer);
      return true;
    }
    if (node_->type != PdfNode::Type::Real) return false;
    value = node_->real;
    return true;
  }
  return qpdf_.isInitialized() && qpdf_.getValueAsNumber(value);
}

int PdfObject::Size() const {
  if (node_ != nullptr) {
    if (node_->type != PdfNode::Type::Array) throw NotPlainPdf{};
    return static_cast<int>(node_->items.size());
  }
  return qpdf_.isInitialized() ? qpdf_.getArrayNItems() : 0;
}

PdfObject PdfObject::Resolved(const PdfNode& node) const {
  // A direct value is part of the same indirect object, so it shares object_, which keeps `node`
  // alive, and gets no id of its own.
  if (node.type != PdfNode::Type::Reference) return PdfObject(file_, object_, &node, ObjectId{});
  std::shared_ptr<const PdfNode> object = file_->Resolve(node.reference);
  // Taken before the call below, since the order in which arguments are evaluated is not fixed and
  // `object` might already be moved from.
  const PdfNode* top = object.get();
  return PdfObject(file_, std::move(object), top, node.reference);
}

PdfObject PdfObject::At(int index) const {
  if (node_ != nullptr) {
    // The sign is tested first; cast to size_t, a negative index would turn into a huge one.
    if (node_->type != PdfNode::Type::Array || index < 0 || static_cast<std::size_t>(index) >= node_->items.size()) {
      throw NotPlainPdf{};
    }
    return Resolved(node_->items[static_cast<std::size_t>(index)]);
  }
  if (!qpdf_.isInitialized()) return PdfObject();
  return PdfObject(qpdf_.getArrayItem(index));
}

bool PdfObject::HasKey(const std::string& key) const {
  if (node_ != nullptr) {
    if (node_->type != PdfNode::Type::Dictionary) throw NotPlainPdf{};
    const PdfNode* value = node_->Find(key);
    // A reference has to be followed to learn whether it leads to null, so even this test may read
    // an object from the file.
    return value != nullptr && !Resolved(*value).IsNull();
  }
  return qpdf_.isInitialized() && qpdf_.hasKey(key);
}

PdfObject PdfObject::Key(const std::string& key) const {
  if (node_ != nullptr) {
    if (node_->type != PdfNode::Type::Dictionary) throw NotPlainPdf{};
    const PdfNode* value = node_->Find(key);
    // Both arms are lvalues, so Resolved gets the stored node itself and not a temporary copy that
    // the returned handle would outlive.
    return Resolved(value == nullptr ? kNullNode : *value);
  }
  if (!qpdf_.isInitialized()) return PdfObject();
  return PdfObject(qpdf_.getKey(key));
}

PdfObject PdfObject::StreamDictionary() const {
  if (node_ != nullptr) {
    if (node_->type != PdfNode::Type::Stream) throw NotPlainPdf{};
    // The dictionary is the stream's only item and lies inside it, so the handle shares the
    // stream's ownership and has id 0 0.
    return PdfObject(file_, object_, &node_->items.front(), ObjectId{});
  }
  if (!qpdf_.isInitialized()) return PdfObject();
  return PdfObject(qpdf_.getDict());
}

std::vector<std::string> QpdfDocument::TakeWarnings() {
  std::vector<std::string> details;
  // getWarnings empties libqpdf's list as it returns it, so the next call gives only newer
  // warnings.
  for (const QPDFExc& warning : pdf_.getWarnings()) details.push_back(warning.getMessageDetail());
  return details;
}

}  // namespace measure
