/*
 * Builds the page tree while pages stream out, keeping one open node per level in openNodes_, leaf
 * first and root last. For each page the caller takes ParentOfNextPage, writes the page under that
 * node and then calls AddPage. Full nodes are written on the way, and Finish writes the rest.
 */
#include "PageTree.h"

#include "PdfFormat.h"

namespace varnholt::pdf {

void AppendMediaBox(std::string& out, double width, double height) {
  out += "/MediaBox[0 0 ";
  AppendNumber(out, width);
  out.push_back(' ');
  AppendNumber(out, height);
  out.push_back(']');
}

PageTree::PageTree(ObjectWriter& writer, std::uint64_t firstNode, std::uint64_t resources)
    : writer_(writer), resources_(resources) {
  openNodes_.push_back({firstNode, 0, {}});
  openNodes_.front().kids.reserve(kPageTreeFanout);
}

std::uint64_t PageTree::ParentOfNextPage() {
  // A full leaf is replaced only when another page comes, so exactly 256 pages still fit under a
  // single root. Page 257 makes a parent that starts with count 256 and the old leaf as its first
  // kid.
  if (openNodes_.front().kids.size() == kPageTreeFanout) StartNextNode(0);
  return openNodes_.front().number;
}

void PageTree::AddPage(std::uint64_t page) {
  openNodes_.front().kids.push_back(page);
  for (OpenNode& node : openNodes_) ++node.pageCount;
}

// The node at `level` is full: it is written, and an empty one takes its
// place beside it, under a new parent when its own parent is full too.
void PageTree::StartNextNode(std::size_t level) {
  if (level + 1 == openNodes_.size()) {
    // The full node was the root: the tree grows a level above it.
    OpenNode parent{writer_.NewObjectNumber(), openNodes_[level].pageCount, {}};
    parent.kids.reserve(kPageTreeFanout);
    parent.kids.push_back(openNodes_[level].number);
    openNodes_.push_back(std::move(parent));
  }
  // Written while level + 1 still holds this node's own parent; the next line may replace that
  // parent.
  WriteNode(level);
  if (openNodes_[level + 1].kids.size() == kPageTreeFanout) StartNextNode(level + 1);
  // Taken only now, because the recursion can grow openNodes_ and move its elements.
  OpenNode& node = openNodes_[level];
  node.number = writer_.NewObjectNumber();
  node.pageCount = 0;
  node.kids.clear();
  openNodes_[level + 1].kids.push_back(node.number);
}

void PageTree::WriteNode(std::size_t level) {
  const OpenNode& node = openNodes_[level];
  const bool root = level + 1 == openNodes_.size();
  std::string& out = writer_.BeginObject(node.number);
  out += "<</Type/Pages";
  if (!root) {
    out += "/Parent ";
    AppendReference(out, openNodes_[level + 1].number);
  }
  out += "/Count ";
  AppendInteger(out, node.pageCount);
  if (root) {
    AppendMediaBox(out, firstWidth_, firstHeight_);
    out += "/Resources ";
    AppendReference(out, resources_);
  }
  out += "/Kids[";
  for (std::size_t kid = 0; kid < node.kids.size(); ++kid) {
    if (kid != 0) out.push_back(' ');
    AppendReference(out, node.kids[kid]);
  }
  out += "]>>endobj\n";
  writer_.Flush();
}

std::uint64_t PageTree::Finish() {
  // Kids go out before their parents, which works because each open node already has its number.
  for (std::size_t level = 0; level < openNodes_.size(); ++level) WriteNode(level);
  return openNodes_.back().number;
}

}  // namespace varnholt::pdf
