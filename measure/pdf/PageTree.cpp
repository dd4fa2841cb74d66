#include "PageTree.h"

namespace measure {
namespace {

// hasKey first: a page has no /Kids, and looking one up would make a null object.
bool IsPagesNode(QPDFObjectHandle node) {
  return node.isDictionary() && node.hasKey("/Kids") && node.getKey("/Kids").isArray();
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
  path_.push_back({node, node.getKey("/Kids"), 0});
}

QPDFObjectHandle PageTreeWalk::WithInheritance(QPDFObjectHandle page) const {
  QPDFObjectHandle copy = page.shallowCopy();
  copy.removeKey("/Parent");
  for (const char* key : {"/MediaBox", "/CropBox", "/Rotate", "/Resources"}) {
    // hasKey first: looking up a key that is not there makes a null object each time.
    if (copy.hasKey(key)) continue;
    for (auto level = path_.rbegin(); level != path_.rend(); ++level) {
      QPDFObjectHandle node = level->node;  // a handle to share, not to change
      if (node.hasKey(key)) {
        copy.replaceKey(key, node.getKey(key));
        break;
      }
    }
  }
  return copy;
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
