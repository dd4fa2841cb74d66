// The page tree as libqpdf walks it: balanced, no node with more than 256
// kids, every /Count and /Parent right, the pages in the order written; and
// poppler finds each page's text where it belongs.

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "ExternalTools.h"
#include "LibraryRun.h"
#include "TempFolder.h"
#include "TestCaseName.h"
#include "pdflib.h"

namespace {

constexpr std::size_t kMostKids = 256;

struct TreeCase {
  const char* name;
  int pages;
  int levels;  // of /Pages nodes, root included
};

void PrintTo(const TreeCase& tree, std::ostream* out) { *out << tree.name; }

// Small pages with "Page n" on each; the last one of another size, which it
// must carry itself while the others inherit the root's.
void WritePages(const std::filesystem::path& path, int pages) {
  const auto outcome = pdftests::RunWithNewObject([&](PDF* p) {
    const int font = pdftests::BeginDocumentWithFont(p, path);
    for (int page = 1; page <= pages; ++page) {
      if (page == pages && pages > 1) {
        PDF_begin_page_ext(p, 120.0, 90.0, "");
      } else {
        PDF_begin_page_ext(p, 100.0, 100.0, "");
      }
      PDF_setfont(p, font, 10.0);
      PDF_fit_textline(p, ("Page " + std::to_string(page)).c_str(), 0, 5.0, 50.0, "");
      PDF_end_page_ext(p, "");
    }
    PDF_end_document(p, "");
  });
  ASSERT_TRUE(outcome.completed) << outcome.apiName << ": " << outcome.message;
}

// What a walk from the root finds; problems are kept as sentences, the first few only.
struct TreeWalk {
  std::vector<QPDFObjGen> pages;
  std::vector<std::string> problems;
  int levels = 0;
  std::set<int> pageLevels;  // one level when the tree is balanced

  void Problem(const std::string& what) {
    if (problems.size() < 10) problems.push_back(what);
  }

  // Returns the pages below `node` as found by following its kids.
  std::int64_t Walk(QPDFObjectHandle node, const QPDFObjGen& parent, int level) {
    const std::string where = node.getObjGen().unparse(' ');
    if (node.getKey("/Type").isNameAndEquals("/Page")) {
      if (!node.getKey("/Parent").isIndirect() || node.getKey("/Parent").getObjGen() != parent) {
        Problem("page " + where + " has the wrong /Parent");
      }
      pages.push_back(node.getObjGen());
      pageLevels.insert(level);
      return 1;
    }
    if (!node.getKey("/Type").isNameAndEquals("/Pages")) {
      Problem("object " + where + " is neither /Page nor /Pages");
      return 0;
    }
    levels = std::max(levels, level);
    const bool root = level == 1;
    if (root ? node.hasKey("/Parent") : node.getKey("/Parent").getObjGen() != parent) {
      Problem("node " + where + " has the wrong /Parent");
    }
    // What pages inherit is on the root only.
    if (node.hasKey("/MediaBox") != root || node.hasKey("/Resources") != root) {
      Problem("node " + where + (root ? " lacks" : " carries") + " /MediaBox or /Resources");
    }
    auto kids = node.getKey("/Kids");
    const int kidCount = kids.isArray() ? kids.getArrayNItems() : 0;
    if (kidCount == 0 || static_cast<std::size_t>(kidCount) > kMostKids) {
      Problem("node " + where + " has " + std::to_string(kidCount) + " kids");
    }
    std::int64_t below = 0;
    for (int kid = 0; kid < kidCount; ++kid) {
      below += Walk(kids.getArrayItem(kid), node.getObjGen(), level + 1);
    }
    if (!node.getKey("/Count").isInteger() || node.getKey("/Count").getIntValue() != below) {
      Problem("node " + where + " says /Count " + node.getKey("/Count").unparse() + " over " + std::to_string(below) +
              " pages");
    }
    return below;
  }
};

class PageTreeTest : public ::testing::TestWithParam<TreeCase> {
 protected:
  testsupport::TempFolder folder_;
  std::filesystem::path path_ = folder_.File("tree.pdf");
};

TEST_P(PageTreeTest, BalancedCountedAndInOrder) {
  const TreeCase& tree = GetParam();
  ASSERT_NO_FATAL_FAILURE(WritePages(path_, tree.pages));

  QPDF pdf;
  pdf.setAttemptRecovery(false);
  pdf.setSuppressWarnings(true);
  pdf.processFile(path_.c_str());
  const auto root = pdf.getRoot().getKey("/Pages");
  ASSERT_TRUE(root.isIndirect());

  TreeWalk walk;
  const auto counted = walk.Walk(root, QPDFObjGen(), 1);
  for (const auto& problem : walk.problems) ADD_FAILURE() << problem;
  EXPECT_EQ(counted, tree.pages);
  EXPECT_EQ(walk.levels, tree.levels);
  EXPECT_EQ(walk.pageLevels, std::set<int>{tree.levels + 1});

  // qpdf's own page list agrees, and pages follow in the order they were
  // written, which is the order of their object numbers.
  auto listed = QPDFPageDocumentHelper(pdf).getAllPages();
  ASSERT_EQ(listed.size(), walk.pages.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    ASSERT_EQ(listed[i].getObjectHandle().getObjGen(), walk.pages[i]) << "page " << i + 1;
    if (i > 0) {
      ASSERT_LT(walk.pages[i - 1].getObj(), walk.pages[i].getObj()) << "page " << i + 1;
    }
  }
  // Only the last page, of its own size, carries a MediaBox; the others inherit the root's.
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const bool own = listed[i].getObjectHandle().hasKey("/MediaBox");
    ASSERT_EQ(own, i + 1 == listed.size() && listed.size() > 1) << "page " << i + 1;
  }
  EXPECT_FALSE(pdf.anyWarnings());

  // A document that fits one node keeps it as object 1: nothing but the pages was added.
  if (tree.pages <= static_cast<int>(kMostKids)) {
    EXPECT_EQ(root.getObjGen(), QPDFObjGen(1, 0));
    EXPECT_EQ(pdf.getObjectCount(), 5u + 2u * static_cast<std::size_t>(tree.pages));
  }

  // qpdf --check adds a parse of every content stream, which the tree does not
  // change and which takes seconds on the largest files; their structure was
  // read strictly above, and bench/ checks a million pages with it.
  if (tree.pages <= 4096) {
    const auto check = testsupport::QpdfCheck(path_);
    EXPECT_EQ(check.exitStatus, 0) << check.standardOutput << check.standardError;
    EXPECT_EQ(check.standardOutput.find("WARNING"), std::string::npos) << check.standardOutput;
  }

  // Pages at the edges of the nodes read back with their own text.
  for (const auto& [first, last] :
       {std::pair{1, 1}, std::pair{256, 257}, std::pair{65536, 65537}, std::pair{tree.pages, tree.pages}}) {
    if (first > tree.pages) continue;
    const int until = std::min(last, tree.pages);
    const auto text = testsupport::RunProgram(
        {"pdftotext", "-f", std::to_string(first), "-l", std::to_string(until), path_.string(), "-"});
    EXPECT_EQ(text.exitStatus, 0) << text.standardError;
    std::string expected;
    for (int page = first; page <= until; ++page) expected += "Page " + std::to_string(page) + "\n\n\f";
    EXPECT_EQ(text.standardOutput, expected) << "pages " << first << " to " << until;
  }
}

INSTANTIATE_TEST_SUITE_P(PageCounts, PageTreeTest,
                         ::testing::Values(TreeCase{"OnePage", 1, 1}, TreeCase{"OneFullNode", 256, 1},
                                           TreeCase{"TwoLeaves", 257, 2}, TreeCase{"FullTwoLevels", 65536, 2},
                                           TreeCase{"ThreeLevels", 65537, 3}),
                         pdftests::CaseName<TreeCase>);

}  // namespace
