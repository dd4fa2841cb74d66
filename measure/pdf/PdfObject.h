#pragma once

// One handle for a PDF object, whichever reader found it: PlainPdf, our own
// reader for well-formed files, or libqpdf for every other file. The measuring
// code reads objects only through it, so both readers give the same report.
// A handle of our own reader keeps the object it is part of alive, so the
// reader may let go of its cache between sheets; it must not outlive the reader.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QpdfIncludes.h"

namespace measure {

class PlainPdf;

// Our own reader met what it does not read, or a read libqpdf would warn of:
// the file is read with libqpdf instead. Not a std::exception, so that no
// handler of damaged content can take it for one.
struct NotPlainPdf {};

// An indirect object's number and generation; 0 0 for a direct object.
struct ObjectId {
  int number = 0;
  int generation = 0;

  bool IsIndirect() const { return number != 0; }
  std::string Text() const { return std::to_string(number) + " " + std::to_string(generation); }
  bool operator==(const ObjectId& other) const { return number == other.number && generation == other.generation; }
  bool operator<(const ObjectId& other) const {
    return number != other.number ? number < other.number : generation < other.generation;
  }
};

// A parsed object of our own reader. A stream keeps its dictionary as its only
// item and where its data lies in the file.
struct PdfNode {
  enum class Type : unsigned char { Null, Bool, Integer, Real, Name, String, Array, Dictionary, Stream, Reference };
  Type type = Type::Null;
  bool boolean = false;
  long long integer = 0;
  double real = 0.0;
  std::string text;               // Name: "/" and the decoded name; String: its bytes
  std::vector<std::string> keys;  // Dictionary: the names, "/" first
  std::vector<PdfNode> items;     // Array: the items; Dictionary: the values of `keys`; Stream: its dictionary
  std::vector<unsigned> sorted;   // a large Dictionary: indices of `keys` in name order
  ObjectId reference;             // Reference
  std::size_t dataOffset = 0;     // Stream: its raw data in the file
  std::size_t dataLength = 0;

  const PdfNode* Find(std::string_view key) const;
};

class PdfObject {
 public:
  PdfObject() = default;  // null
  explicit PdfObject(QPDFObjectHandle object);
  PdfObject(PlainPdf* file, std::shared_ptr<const PdfNode> object, const PdfNode* node, ObjectId id)
      : file_(file), object_(std::move(object)), node_(node), id_(id) {}

  bool IsNull() const;
  bool IsInteger() const;
  bool IsName() const;
  bool IsName(std::string_view name) const;
  bool IsArray() const;
  bool IsDictionary() const;
  bool IsStream() const;
  bool IsIndirect() const { return Id().IsIndirect(); }
  ObjectId Id() const;

  // The same object, not an equal one.
  bool SameAs(const PdfObject& other) const;

  // Type-checked reads, as qpdf's accessors: a read of the wrong type is a
  // warning of a damaged file.
  long long Integer() const;
  std::string Name() const;  // "/" and the decoded name
  // False, without a warning, unless it is a number.
  bool Number(double& value) const;

  int Size() const;  // of an array
  PdfObject At(int index) const;
  // As qpdf: a key whose value is null, or a reference to nothing, is not there.
  bool HasKey(const std::string& key) const;
  PdfObject Key(const std::string& key) const;  // of a dictionary; null where it is not there
  PdfObject StreamDictionary() const;

  PlainPdf* Plain() const { return file_; }
  const PdfNode* Node() const { return node_; }
  QPDFObjectHandle Qpdf() const { return qpdf_; }

 private:
  bool IsType(PdfNode::Type type, bool (QPDFObjectHandle::*qpdfTest)()) const;
  PdfObject Resolved(const PdfNode& node) const;

  PlainPdf* file_ = nullptr;
  std::shared_ptr<const PdfNode> object_;  // the indirect object `node_` is part of
  const PdfNode* node_ = nullptr;
  ObjectId id_;
  mutable QPDFObjectHandle qpdf_;  // set when libqpdf reads the file; its accessors are not const
};

// A whole file open in one of the readers.
class PdfDocument {
 public:
  virtual ~PdfDocument() = default;
  virtual PdfObject Root() = 0;
  // The warnings of damage the reader gave since it was last asked.
  virtual std::vector<std::string> TakeWarnings() = 0;
  // A sheet is measured: what was read for it need not stay in memory.
  virtual void SheetRead() {}
};

class QpdfDocument final : public PdfDocument {
 public:
  explicit QpdfDocument(QPDF& pdf) : pdf_(pdf) {}
  PdfObject Root() override { return PdfObject(pdf_.getRoot()); }
  std::vector<std::string> TakeWarnings() override;

 private:
  QPDF& pdf_;
};

}  // namespace measure
