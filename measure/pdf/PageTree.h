#pragma once

// Walks a PDF's page tree in page order, one page at a time, without recursion
// and without qpdf's list of all pages: a tree thousands of levels deep cannot
// overflow the stack, and a file of a million pages is never held at once.

#include <cstddef>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Limits.h"
#include "PdfObject.h"

namespace measure {

// The page tree cannot be followed further; the message says why.
class PageTreeDamaged : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a page inherits from the /Pages nodes above it, where it does not give
// the key itself: null where no node gives it either.
struct InheritedAttributes {
  PdfObject mediaBox;
  PdfObject cropBox;
  PdfObject rotate;
  PdfObject resources;
};

class PageTreeWalk {
 public:
  // Throws PageTreeDamaged when the catalog names no page tree.
  PageTreeWalk(PdfDocument& pdf, const Limits& limits);

  // The next page object (a dictionary, or whatever stands in the tree where
  // a page should be); nullopt after the last. Throws PageTreeDamaged.
  std::optional<PdfObject> Next();

  // What the page last given by Next inherits from the /Pages nodes the walk
  // took to reach it. Nothing read from the page then climbs a /Parent chain,
  // which a hostile file can make as long as it likes, and the page is not copied.
  const InheritedAttributes& Inherited() const;

 private:
  struct Level {
    PdfObject node;
    PdfObject kids;
    int next = 0;
    InheritedAttributes inherited;  // what this node's kids inherit
  };

  void Enter(const PdfObject& node);

  std::size_t maxDepth_;
  std::size_t maxNodes_;  // a legitimate tree has far fewer nodes than pages
  std::vector<Level> path_;
  std::set<ObjectId> nodesSeen_;
};

}  // namespace measure
