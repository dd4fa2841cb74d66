#include "PageTree.h"

namespace measure {
namespace {

const std::string kKids = "/Kids";
const std::string kMediaBox = "/MediaBox";
const std::string kCropBox = "/CropBox";
const std::string kRotate = "/Rotate";
const std::string kResources = "/Resources";

// hasKey first: looking up a key that is not there makes a null object each time.
void TakeOwn(QPDFObjectHandle node, const std::string& key, QPDFObjectHandle& value) {
  if (node.hasKey(key)) value = node.getKey(key);
}

// hasKey first: a page has no /Kids, and looking one up would make a null object.
bool IsPagesNode(QPDFObjectHandle node) {
  return node.isDictionary() && node.hasKey(kKids) && node.getKey(kKids).isArray();
}

}  // namespace

PageTreeWalk::PageTreeWalk(QPDF& pdf, const Limits& limits)
    : maxDepth_(limits.pageTreeDepth), maxNodes_(limits.sheetsPerFile) {
  QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
  if (!IsPagesNode(root)) throw PageTreeDamaged("its catalog names no page tree (/Pages with /Kids)");
  Enter(root);
}

void PageTreeWalk::Enter(QPDFObjectHandle node) {
  if (node.isIndirect() && !nodesSeen_.insert(node.getObjGen()).second) {
    throw PageTreeDamaged("its page tree reaches the /Pages node " + node.getObjGen().unparse(' ') +
                          " R twice (a loop)");
  }
  if (nodesSeen_.size() > maxNodes_) {
    throw PageTreeDamaged("its page tree has more than " + std::to_string(maxNodes_) + " /Pages nodes");
  }
  if (path_.size() >= maxDepth_) {
    throw PageTreeDamaged("its page tree is more than " + std::to_string(maxDepth_) + " levels deep");
  }
  InheritedAttributes inherited = path_.empty() ? InheritedAttributes{} : path_.back().inherited;
  TakeOwn(node, kMediaBox, inherited.mediaBox);
  TakeOwn(node, kCropBox, inherited.cropBox);
  TakeOwn(node, kRotate, inherited.rotate);
  TakeOwn(node, kResources, inherited.resources);
  path_.push_back({node, node.getKey(kKids), 0, std::move(inherited)});
}

const InheritedAttributes& PageTreeWalk::Inherited() const {
  static const InheritedAttributes kNone;
  return path_.empty() ? kNone : path_.back().inherited;
}

std::optional<QPDFObjectHandle> PageTreeWalk::Next() {
  while (!path_.empty()) {
    Level& level = path_.back();
    if (level.next >= level.kids.getArrayNItems()) {
      path_.pop_back();
      continue;
    }
    QPDFObjectHandle kid = level.kids.getArrayItem(level.next++);
    if (IsPagesNode(kid)) {
      Enter(kid);
      continue;
    }
    return kid;
  }
  return std::nullopt;
}

}  // namespace measure
