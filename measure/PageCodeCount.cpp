/*
 * Compares the page numbers and page counts carried by the pages' codes with each other and
 * describes each disagreement in one line, or returns an empty string when there is none. Pages
 * without a code's count take no part. Codes numbered 1, 2, 2 and 5, each with a count of 6, give
 * "page 2 shows 2 times; pages 3, 4 and 6 of 6 are missing".
 */
#include "PageCodeCount.h"

#include <algorithm>
#include <map>

namespace measure {
namespace {

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

}  // namespace

std::string PageCodeContradiction(const std::vector<TestPage>& pages) {
  std::map<long long, int> shown;
  std::vector<long long> counts;
  for (const TestPage& page : pages) {
    if (!page.pageCount) continue;
    ++shown[page.page];
    // Keeps each distinct count once, in the order first met, which is the order the message lists
    // them in.
    if (std::find(counts.begin(), counts.end(), *page.pageCount) == counts.end()) counts.push_back(*page.pageCount);
  }
  if (counts.empty()) return {};
  std::vector<std::string> found;
  if (counts.size() > 1) {
    std::string list;
    for (const long long count : counts) list += (list.empty() ? "" : " and ") + std::to_string(count);
    found.push_back("the codes give different page counts, " + list);
  }
  // When the counts differ, the largest decides which numbers are expected.
  const long long total = *std::max_element(counts.begin(), counts.end());
  for (const auto& [number, times] : shown) {
    if (times > 1) found.push_back("page " + std::to_string(number) + " shows " + std::to_string(times) + " times");
  }
  std::vector<long long> missing;
  // A count past any file's pages is the code's own fault; the missing are listed up to a few.
  constexpr long long kMostListed = 20;
  // Stopping at the limit also bounds the loop, however large the count is.
  for (long long number = 1; number <= total && static_cast<long long>(missing.size()) < kMostListed; ++number) {
    if (shown.count(number) == 0) missing.push_back(number);
  }
  if (!missing.empty()) {
    std::string list;
    for (std::size_t i = 0; i < missing.size(); ++i) {
      list += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + std::to_string(missing[i]);
    }
    found.push_back((missing.size() == 1 ? "page " : "pages ") + list + " of " + std::to_string(total) +
                    (missing.size() == 1 ? " is" : " are") + " missing");
  }
  return Joined(found);
}

}  // namespace measure
