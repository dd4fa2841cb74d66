/*
 * Walks the page tree depth first with its own stack, `path_`, which holds the /Pages nodes from
 * the root down to the current one. The constructor enters the root; Next moves through the kids,
 * entering /Pages nodes and returning anything else. Enter checks for loops, node count and depth
 * before it adds a level.
 */
#include "PageTree.h"

namespace measure {
namespace {

const std::string kKids = "/Kids";
const std::string kMediaBox = "/MediaBox";
const std::string kCropBox = "/CropBox";
const std::string kRotate = "/Rotate";
const std::string kResources = "/Resources";

// HasKey first: with libqpdf, looking up a key that is not there makes a null object each time.
void TakeOwn(const PdfObject& node, const std::string& key, PdfObject& value) {
  if (node.HasKey(key)) value = node.Key(key);
}

// HasKey first: a page has no /Kids, and libqpdf would make a null object for it.
bool IsPagesNode(const PdfObject& node) {
  return node.IsDictionary() && node.HasKey(kKids) && node.Key(kKids).IsArray();
}

}  // namespace

PageTreeWalk::PageTreeWalk(PdfDocument& pdf, const Limits& limits)
    : maxDepth_(limits.pageTreeDepth), maxNodes_(limits.sheetsPerFile) {
  const PdfObject root = pdf.Root().Key("/Pages");
  if (!IsPagesNode(root)) throw PageTreeDamaged("its catalog names no page tree (/Pages with /Kids)");
  Enter(root);
}

void PageTreeWalk::Enter(const PdfObject& node) {
  if (node.IsIndirect() && !nodesSeen_.insert(node.Id()).second) {
    throw PageTreeDamaged("its page tree reaches the /Pages node " + node.Id().Text() + " R twice (a loop)");
  }
  if (nodesSeen_.size() > maxNodes_) {
    throw PageTreeDamaged("its page tree has more than " + std::to_string(maxNodes_) + " /Pages nodes");
  }
  if (path_.size() >= maxDepth_) {
    throw PageTreeDamaged("its page tree is more than " + std::to_string(maxDepth_) + " levels deep");
  }
  // Starts from the parent's values, already merged from the levels above, so the nearest node
  // that gives a key wins: /Rotate 90 at the root and 0 here passes 0 on.
  InheritedAttributes inherited = path_.empty() ? InheritedAttributes{} : path_.back().inherited;
  TakeOwn(node, kMediaBox, inherited.mediaBox);
  TakeOwn(node, kCropBox, inherited.cropBox);
  TakeOwn(node, kRotate, inherited.rotate);
  TakeOwn(node, kResources, inherited.resources);
  path_.push_back({node, node.Key(kKids), 0, std::move(inherited)});
}

// The reference points into the walk's stack, so use it before the next call of Next.
const InheritedAttributes& PageTreeWalk::Inherited() const {
  static const InheritedAttributes kNone;
  return path_.empty() ? kNone : path_.back().inherited;
}

std::optional<PdfObject> PageTreeWalk::Next() {
  while (!path_.empty()) {
    Level& level = path_.back();
    if (level.next >= level.kids.Size()) {
      // A finished level is dropped only on a later pass, so after a node's last page Inherited
      // still finds that node's values.
      path_.pop_back();
      continue;
    }
    // Advanced before Enter, so the walk resumes at the following kid. Enter may also move the
    // stack's storage, after which `level` must not be used.
    PdfObject kid = level.kids.At(level.next++);
    if (IsPagesNode(kid)) {
      Enter(kid);
      continue;
    }
    return kid;
  }
  return std::nullopt;
}

}  // namespace measure
