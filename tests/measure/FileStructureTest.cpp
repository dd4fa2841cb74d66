// What a file's structure decides before any content is read: the page tree,
// walked page by page with limits, and the optional content a viewer hides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "Limits.h"
#include "MeasureFile.h"
#include "OptionalContent.h"

namespace {

using measure::Limits;

// Nine operators (BT, Tf, Td, Tj, ET and two pairs of re and S), a number the operator limit test
// below counts on. The outer rectangle fills the 600 x 800 MediaBox of Page and the inner one lies
// 20 points in on every side, so each sheet yields one test page.
const char* const kFrameContent = "BT /F1 40 Tf 200 400 Td (Page 1) Tj ET 0 0 600 800 re S 20 20 560 760 re S";

// Gives each page its own /MediaBox and no /Rotate. Tests of inheritance have to remove the box
// again, or the page's own value would win.
QPDFObjectHandle Page(QPDF& pdf, const std::string& content = kFrameContent) {
  auto page = QPDFObjectHandle::parse(
      "<< /Type /Page /MediaBox [0 0 600 800] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
      "/BaseFont /Helvetica >> >> >> >>");
  page.replaceKey("/Contents", pdf.newStream(content));
  // The page becomes an indirect object because /Kids holds references. The returned handle still
  // refers to that object, so a later replaceKey or removeKey changes the page in the tree.
  return pdf.makeIndirectObject(page);
}

// Builds one /Pages node over kids that exist already, so trees are put together from the leaves
// up. No /Parent is written.
QPDFObjectHandle Node(QPDF& pdf, const std::vector<QPDFObjectHandle>& kids) {
  auto array = QPDFObjectHandle::newArray();
  for (const auto& kid : kids) array.appendItem(kid);
  auto node = QPDFObjectHandle::parse("<< /Type /Pages >>");
  node.replaceKey("/Kids", array);
  // This counts direct kids, not the pages below them. A root over three nodes with six pages in
  // all says 3, and the tests still expect six sheets, which only following /Kids can give.
  node.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(kids.size())));
  return pdf.makeIndirectObject(node);
}

void SetRoot(QPDF& pdf, QPDFObjectHandle root) { pdf.getRoot().replaceKey("/Pages", root); }

TEST(PageTree, ALoopStopsTheWalkWhereItIsReached) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle root = Node(pdf, {Page(pdf)});
  // The root can be its own kid only once Node has made it an indirect object. getKey returns a
  // handle to the same array, so the append changes the tree itself and gives the kids page, root.
  root.getKey("/Kids").appendItem(root);
  SetRoot(pdf, root);
  const measure::Measurement m = measure::MeasureDocument(pdf, Limits{});
  EXPECT_EQ(m.sheets.size(), 1u);
  EXPECT_EQ(m.pages.size(), 1u);
  ASSERT_TRUE(m.notRead.has_value());
  // Sheets count from 1: the page before the loop is sheet 1 and stays measured, so what was not
  // read starts at 2.
  EXPECT_EQ(m.notRead->firstSheet, 2);
  EXPECT_NE(m.notRead->reason.find("twice (a loop)"), std::string::npos) << m.notRead->reason;
  EXPECT_FALSE(m.Complete());
}

TEST(PageTree, DepthSheetsAndTheWholeFilesOperatorsAreLimited) {
  QPDF pdf;
  pdf.emptyPDF();
  // Three nodes above one page. The limit counts /Pages nodes and not the page: 2 is refused and 3
  // is enough.
  SetRoot(pdf, Node(pdf, {Node(pdf, {Node(pdf, {Page(pdf)})})}));
  Limits shallow;
  shallow.pageTreeDepth = 2;
  try {
    measure::MeasureDocument(pdf, shallow);
    // Reached only when nothing was thrown. Too deep a tree refuses the whole file, whereas the
    // sheet limit below still returns the sheets it had read.
    ADD_FAILURE() << "not refused";
  } catch (const measure::UnreadableFile& failure) {
    EXPECT_STREQ(failure.what(), "its page tree is more than 2 levels deep");
  }
  shallow.pageTreeDepth = 3;
  EXPECT_TRUE(measure::MeasureDocument(pdf, shallow).Complete());

  // The same document gets a new flat tree of three sheets, which both remaining limits are tried
  // on.
  SetRoot(pdf, Node(pdf, {Page(pdf), Page(pdf), Page(pdf)}));
  Limits twoSheets;
  twoSheets.sheetsPerFile = 2;
  const measure::Measurement cut = measure::MeasureDocument(pdf, twoSheets);
  EXPECT_EQ(cut.sheets.size(), 2u);
  ASSERT_TRUE(cut.notRead.has_value());
  EXPECT_EQ(cut.notRead->firstSheet, 3);
  EXPECT_EQ(cut.notRead->reason, "the file has more than 2 sheets");

  Limits operators;  // each sheet draws 9 operators
  // The count runs on across sheets: the first uses 9, and the second passes 15 at its seventh
  // operator, 9 + 7 = 16. With a count for each sheet alone, no sheet would reach the limit.
  operators.operatorsPerFile = 15;
  const measure::Measurement stopped = measure::MeasureDocument(pdf, operators);
  ASSERT_EQ(stopped.sheets.size(), 2u);
  EXPECT_EQ(stopped.sheets[0].refusal, "");
  EXPECT_EQ(stopped.sheets[1].refusal,
            "more than 15 content operators in the whole file (forms counted each time they are drawn)");
  ASSERT_TRUE(stopped.notRead.has_value());
  // The sheet that broke the limit is listed with its refusal, so the unread part starts after it,
  // at 3 and not at 2.
  EXPECT_EQ(stopped.notRead->firstSheet, 3);
}

// A page inherits from the /Pages nodes it was reached through. Its /Parent is
// not climbed: a hostile file can point every page at a chain of 30,000 nodes.
TEST(PageTree, APageInheritsFromTheTreeItIsReachedThrough) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle page = Page(pdf);
  // With its own box gone and no /Rotate, the page must take both values from above.
  page.removeKey("/MediaBox");
  // This node is not in the tree and is reachable only through the page's /Parent. Its 180 and 100
  // differ from the root's 90 and 600, so a wrong source shows in the result.
  QPDFObjectHandle elsewhere = Node(pdf, {});
  elsewhere.replaceKey("/Rotate", QPDFObjectHandle::newInteger(180));
  elsewhere.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 100 100]"));
  page.replaceKey("/Parent", elsewhere);
  // The node between root and page sets neither key, so the root's values have to pass down
  // through two levels.
  QPDFObjectHandle root = Node(pdf, {Node(pdf, {page})});
  root.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
  root.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 600 800]"));
  SetRoot(pdf, root);
  const measure::Measurement m = measure::MeasureDocument(pdf, Limits{});
  ASSERT_EQ(m.sheets.size(), 1u);
  EXPECT_EQ(m.sheets[0].geometry.rotate, 90);
  EXPECT_EQ(m.sheets[0].geometry.media.x1, 600.0);
  EXPECT_EQ(m.pages.size(), 1u);
}

// Sheets that share a node's /MediaBox, between sheets with their own and
// under another node with another: each sheet gets the box it was given.
TEST(PageTree, EachSheetGetsItsOwnOrItsNodesMediaBox) {
  QPDF pdf;
  pdf.emptyPDF();
  // Each call makes a new page object, so no page appears twice in the tree, which would read as a
  // loop.
  const auto inheriting = [&pdf] {
    QPDFObjectHandle page = Page(pdf);
    page.removeKey("/MediaBox");
    return page;
  };
  QPDFObjectHandle own = Page(pdf);
  own.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 300 400]"));
  // The sheet with its own box stands between two that inherit: its 300 must not carry over to the
  // third, which goes back to 600.
  QPDFObjectHandle first = Node(pdf, {inheriting(), own, inheriting()});
  first.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 600 800]"));
  QPDFObjectHandle second = Node(pdf, {inheriting(), inheriting()});
  second.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 500 700]"));
  QPDFObjectHandle broken = Node(pdf, {inheriting()});
  // A string in place of a number makes the box unusable. The sheet is still measured, with the
  // default width of 612, and not with the 500 of the node before it.
  broken.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 (x) 700]"));
  SetRoot(pdf, Node(pdf, {first, second, broken}));
  const measure::Measurement m = measure::MeasureDocument(pdf, Limits{});
  ASSERT_EQ(m.sheets.size(), 6u);
  const double widths[] = {600.0, 300.0, 600.0, 500.0, 500.0, 612.0};  // US Letter where the box is unusable
  for (std::size_t i = 0; i < m.sheets.size(); ++i) EXPECT_EQ(m.sheets[i].geometry.media.x1, widths[i]) << i;
}

TEST(PageTree, APageThatIsNoDictionaryRefusesOnlyItsSheet) {
  QPDF pdf;
  pdf.emptyPDF();
  // An indirect integer gives /Kids a valid reference to something that is no page.
  QPDFObjectHandle broken = pdf.makeIndirectObject(QPDFObjectHandle::newInteger(7));
  SetRoot(pdf, Node(pdf, {broken, Page(pdf)}));
  const measure::Measurement m = measure::MeasureDocument(pdf, Limits{});
  ASSERT_EQ(m.sheets.size(), 2u);
  // unparse(' ') writes the object and generation numbers with a space between, so the message
  // reads like a PDF reference, for example "5 0 R". The number is taken from the object because
  // qpdf assigns it.
  EXPECT_EQ(m.sheets[0].refusal, "its page object " + broken.getObjGen().unparse(' ') + " R cannot be read");
  EXPECT_EQ(m.sheets[1].refusal, "");
  EXPECT_EQ(m.pages.size(), 1u);
}

// Groups A (on) and B (off by the default configuration), and what each /OC value hides.
TEST(OptionalContent, HidesWhatTheDefaultConfigurationTurnsOff) {
  // Both rounds describe the same state, A on and B off, in the two ways a configuration can:
  // everything on except /OFF, or everything off except /ON. One table of expectations therefore
  // serves both.
  for (const bool baseStateOff : {false, true}) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle a = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (A) >>"));
    QPDFObjectHandle b = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (B) >>"));
    auto groups = QPDFObjectHandle::newArray({a, b});
    auto config = QPDFObjectHandle::newDictionary();
    if (baseStateOff) {
      config.replaceKey("/BaseState", QPDFObjectHandle::newName("/OFF"));
      config.replaceKey("/ON", QPDFObjectHandle::newArray({a}));
    } else {
      config.replaceKey("/OFF", QPDFObjectHandle::newArray({b}));
    }
    auto properties = QPDFObjectHandle::newDictionary();
    properties.replaceKey("/OCGs", groups);
    properties.replaceKey("/D", config);
    pdf.getRoot().replaceKey("/OCProperties", properties);
    measure::QpdfDocument document(pdf);
    const measure::OptionalContent content(document);

    // A null policy leaves /P out, which PDF defines as AnyOn.
    const auto membership = [](std::vector<QPDFObjectHandle> members, const char* policy) {
      auto dictionary = QPDFObjectHandle::parse("<< /Type /OCMD >>");
      dictionary.replaceKey("/OCGs", QPDFObjectHandle::newArray(members));
      if (policy != nullptr) dictionary.replaceKey("/P", QPDFObjectHandle::newName(policy));
      return dictionary;
    };
    // Content is hidden when its policy is not met. With A on and B off, AllOn over both fails and
    // hides, while AnyOff over both is met by B and shows. A null value names no group and hides
    // nothing.
    const struct {
      const char* name;
      QPDFObjectHandle value;
      bool hidden;
    } cases[] = {
        {"group on", a, false},
        {"group off", b, true},
        {"any on of both", membership({a, b}, nullptr), false},
        {"any on of the one off", membership({b}, "/AnyOn"), true},
        {"all on of both", membership({a, b}, "/AllOn"), true},
        {"any off of the one on", membership({a}, "/AnyOff"), true},
        {"any off of both", membership({a, b}, "/AnyOff"), false},
        {"all off of the one off", membership({b}, "/AllOff"), false},
        {"all off of both", membership({a, b}, "/AllOff"), true},
        {"no group at all", QPDFObjectHandle::newNull(), false},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(content.Hides(measure::PdfObject(c.value)), c.hidden)
          << c.name << (baseStateOff ? ", base state off" : "");
    }
  }
}

}  // namespace
