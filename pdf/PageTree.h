#pragma once

// The page tree of a streaming document: a balanced tree of nodes with at
// most kPageTreeFanout kids, each node written once it is full, the open
// nodes (the tree's right edge) when the document ends. The root carries
// what every page inherits: the first page's size and the resources.

#include <cstdint>
#include <vector>

#include "ObjectWriter.h"

namespace varnholt::pdf {

// The most kids a page tree node takes: far below the 8191 entries some
// readers hold in one array, and few levels even for millions of pages.
inline constexpr std::size_t kPageTreeFanout = 256;

class PageTree {
 public:
  // `firstNode` is reserved, and is the root of a tree of up to kPageTreeFanout pages.
  PageTree(ObjectWriter& writer, std::uint64_t firstNode, std::uint64_t resources);

  std::uint64_t PageCount() const { return openNodes_.back().pageCount; }
  // The node the next page goes under; full nodes are written first.
  std::uint64_t ParentOfNextPage();
  // The page's size, the first one's inherited from the root.
  void SetFirstSize(double width, double height) {
    firstWidth_ = width;
    firstHeight_ = height;
  }
  bool FirstSize(double width, double height) const { return width == firstWidth_ && height == firstHeight_; }
  // After ParentOfNextPage: the page written under it.
  void AddPage(std::uint64_t page);

  // Writes the open nodes; returns the root's number.
  std::uint64_t Finish();

 private:
  // A page tree node not yet written: the last one at its level.
  struct OpenNode {
    std::uint64_t number = 0;
    std::uint64_t pageCount = 0;  // pages below it so far
    std::vector<std::uint64_t> kids;
  };

  void StartNextNode(std::size_t level);
  void WriteNode(std::size_t level);

  ObjectWriter& writer_;
  std::uint64_t resources_;
  // The right edge of the tree, from the leaf that takes the next page up to the root.
  std::vector<OpenNode> openNodes_;
  double firstWidth_ = 0.0;
  double firstHeight_ = 0.0;
};

// "/MediaBox[0 0 width height]".
void AppendMediaBox(std::string& out, double width, double height);

}  // namespace varnholt::pdf
