#include "OptionalContent.h"

#include <vector>

namespace measure {
namespace {

// Members read of one array: a hostile file's million-entry array is not
// walked again at every marked-content operator.
constexpr int kMostMembers = 256;

std::vector<QPDFObjectHandle> Members(QPDFObjectHandle groups, int most) {
  std::vector<QPDFObjectHandle> members;
  if (groups.isDictionary()) {
    members.push_back(groups);
  } else if (groups.isArray()) {
    const int count = std::min(groups.getArrayNItems(), most);
    for (int i = 0; i < count; ++i) members.push_back(groups.getArrayItem(i));
  }
  return members;
}

void Collect(QPDFObjectHandle groups, std::set<QPDFObjGen>& into) {
  if (!groups.isArray()) return;
  for (auto group : groups.aitems()) {
    if (group.isIndirect()) into.insert(group.getObjGen());
  }
}

}  // namespace

OptionalContent::OptionalContent(QPDF& pdf) {
  QPDFObjectHandle properties = pdf.getRoot().getKey("/OCProperties");
  if (!properties.isDictionary()) return;
  QPDFObjectHandle config = properties.getKey("/D");
  if (!config.isDictionary()) return;
  if (config.getKey("/BaseState").isNameAndEquals("/OFF")) {
    std::set<QPDFObjGen> on;
    Collect(config.getKey("/ON"), on);
    Collect(properties.getKey("/OCGs"), off_);
    for (const QPDFObjGen& group : on) off_.erase(group);
  } else {
    Collect(config.getKey("/OFF"), off_);
  }
}

bool OptionalContent::IsOff(QPDFObjectHandle group) const {
  return group.isIndirect() && off_.count(group.getObjGen()) > 0;
}

bool OptionalContent::Hides(QPDFObjectHandle value) const {
  if (off_.empty() || !value.isDictionary()) return false;
  if (!value.getKey("/Type").isNameAndEquals("/OCMD")) return IsOff(value);
  int on = 0, off = 0;
  for (auto& group : Members(value.getKey("/OCGs"), kMostMembers)) {
    if (!group.isDictionary()) continue;
    IsOff(group) ? ++off : ++on;
  }
  if (on + off == 0) return false;
  QPDFObjectHandle policy = value.getKey("/P");
  if (policy.isNameAndEquals("/AllOn")) return off > 0;
  if (policy.isNameAndEquals("/AnyOff")) return off == 0;
  if (policy.isNameAndEquals("/AllOff")) return on > 0;
  return on == 0;  // /AnyOn, the default
}

}  // namespace measure
