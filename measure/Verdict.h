#pragma once

// The judge: each test page held against the values it should show. A verdict
// is one of three: it matches, it differs, or it is not judged, because there
// was nothing to hold it against or because the figures' uncertainty leaves
// the answer open. A difference counts only beyond the tolerance plus the
// figure's uncertainty, and a match only within the tolerance less it.

#include <optional>
#include <string>
#include <vector>

#include "Difference.h"
#include "Measurement.h"

namespace measure {

// What the test pages should show, in mm; an empty value is not checked
// (the outer size then comes from each page's own "W x H" line or code).
struct Nominal {
  std::optional<double> outerWidth, outerHeight, innerWidth, innerHeight, offsetX, offsetY;
  double tolerance = 0.05;
};

enum class VerdictState { Matches, Differs, NotJudged };

// Where the values a page was held against came from.
enum class NominalSource { None, Flags, Code, Text };

// One value held against its nominal one.
struct CheckedValue {
  std::string what;  // "width", "offset x", ...
  double measured = 0.0, nominal = 0.0, uncertainty = 0.0;
  NominalSource source = NominalSource::None;
  double By() const { return measured - nominal; }
};

struct Verdict {
  std::optional<double> nominalWidth, nominalHeight, scaleX, scaleY;
  std::optional<double> scaleUncertaintyX, scaleUncertaintyY;
  std::vector<CheckedValue> checked;    // every value held against a nominal one
  std::vector<Difference> differences;  // beyond the tolerance plus the uncertainty
  std::vector<CheckedValue> undecided;  // within the tolerance's reach of the uncertainty: the scan cannot tell
  bool missingInner = false;            // inner values were asked for and no inner frame was found
  // Only the inner frame was seen and nothing placed the page around it: its
  // outer size, known or not, cannot be held against anything measured.
  bool outerUnplaced = false;
  // The outer frame's line runs along a scan's paper edges, as dark as the
  // background beyond: whether it printed is open (undecided names the sides).
  bool lineAtPaperEdge = false;
  NominalSource sizeSource = NominalSource::None;  // where nominalWidth came from

  VerdictState State() const;
  bool Matches() const { return State() == VerdictState::Matches; }
  // The sources of the values checked and of the nominal size, in the order flags, code, text.
  std::vector<NominalSource> Sources() const;
};

Verdict Judge(const TestPage& page, const Nominal& nominal);

// The file's verdict: differs when one page differs, not judged when one is
// not judged (and none differs), matches when every page matches. A sheet not
// read whole leaves the file not judged: it may hide a page.
VerdictState FileVerdict(const Measurement& measurement, const Nominal& nominal);

// True when every sheet was read whole and every test page found matches.
bool AllMatch(const Measurement& measurement, const Nominal& nominal);

const char* VerdictWord(VerdictState state);   // "matches", "differs", "not judged"
const char* SourceWord(NominalSource source);  // "flags", "code", "text", "none"

}  // namespace measure
