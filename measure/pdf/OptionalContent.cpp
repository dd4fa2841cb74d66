/*
 * Builds the set of groups that are off once, from the default configuration, and then answers
 * from it for each /OC value. A group is looked up by its object id; a membership dictionary is
 * decided by its policy from how many of its groups are on and off.
 */
#include "OptionalContent.h"

#include <vector>

namespace measure {
namespace {

// Members read of one array: a hostile file's million-entry array is not
// walked again at every marked-content operator.
constexpr int kMostMembers = 256;

std::vector<PdfObject> Members(const PdfObject& groups, int most) {
  std::vector<PdfObject> members;
  if (groups.IsDictionary()) {
    members.push_back(groups);
  } else if (groups.IsArray()) {
    const int count = std::min(groups.Size(), most);
    for (int i = 0; i < count; ++i) members.push_back(groups.At(i));
  }
  return members;
}

void Collect(const PdfObject& groups, std::set<ObjectId>& into) {
  if (!groups.IsArray()) return;
  const int count = groups.Size();
  for (int i = 0; i < count; ++i) {
    const PdfObject group = groups.At(i);
    // Direct objects all share the id 0 0, so one of them in the set would stand for every other.
    if (group.IsIndirect()) into.insert(group.Id());
  }
}

}  // namespace

OptionalContent::OptionalContent(PdfDocument& pdf) {
  const PdfObject properties = pdf.Root().Key("/OCProperties");
  if (!properties.IsDictionary()) return;
  const PdfObject config = properties.Key("/D");
  if (!config.IsDictionary()) return;
  // Here every group starts off and /ON lists the exceptions: /OCGs 5, 6, 7 with /ON 6 leaves 5
  // and 7 off. Otherwise only /OFF counts.
  if (config.Key("/BaseState").IsName("/OFF")) {
    std::set<ObjectId> on;
    Collect(config.Key("/ON"), on);
    Collect(properties.Key("/OCGs"), off_);
    for (const ObjectId& group : on) off_.erase(group);
  } else {
    Collect(config.Key("/OFF"), off_);
  }
}

bool OptionalContent::IsOff(const PdfObject& group) const { return group.IsIndirect() && off_.count(group.Id()) > 0; }

bool OptionalContent::Hides(const PdfObject& value) const {
  if (off_.empty() || !value.IsDictionary()) return false;
  if (!value.Key("/Type").IsName("/OCMD")) return IsOff(value);
  int on = 0, off = 0;
  for (auto& group : Members(value.Key("/OCGs"), kMostMembers)) {
    if (!group.IsDictionary()) continue;
    IsOff(group) ? ++off : ++on;
  }
  // Without a group to judge by, the content stays visible; the default policy below would hide
  // it.
  if (on + off == 0) return false;
  const PdfObject policy = value.Key("/P");
  // With one group on and one off, /AllOn and /AllOff hide the content, while /AnyOff and /AnyOn
  // show it.
  if (policy.IsName("/AllOn")) return off > 0;
  if (policy.IsName("/AnyOff")) return off == 0;
  if (policy.IsName("/AllOff")) return on > 0;
  return on == 0;  // /AnyOn, the default
}

}  // namespace measure
