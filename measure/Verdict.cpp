#include "Verdict.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace measure {
namespace {

struct NominalValue {
  std::optional<double> value;
  NominalSource source = NominalSource::None;
};

// The flags hold over the page's own code or text.
NominalValue Pick(const std::optional<double>& flag, const std::optional<double>& written, WrittenBy writtenBy) {
  if (flag) return {flag, NominalSource::Flags};
  if (!written) return {};
  return {written, writtenBy == WrittenBy::Code ? NominalSource::Code : NominalSource::Text};
}

NominalValue WrittenInner(const std::optional<double>& flag, const TestPage& page, double InnerFrame::*field) {
  return Pick(flag, page.writtenInner ? std::optional<double>((*page.writtenInner).*field) : std::nullopt,
              page.writtenBy);
}

class Judgement {
 public:
  Judgement(Verdict& verdict, double tolerance) : verdict_(verdict), tolerance_(tolerance) {}

  void Check(const char* what, double measured, const NominalValue& nominal, double uncertainty) {
    if (!nominal.value) return;
    const CheckedValue value{what, measured, *nominal.value, uncertainty, nominal.source};
    verdict_.checked.push_back(value);
    Weigh(value);
  }

  // A value that must stay under the tolerance whatever the nominal values: a cut.
  void Limit(const char* what, double measured, double uncertainty) {
    Weigh(CheckedValue{what, measured, 0.0, uncertainty, NominalSource::None}, measured);
  }

  void Cut(const char* what, double by) { verdict_.differences.push_back({what, by}); }

  // A value the sheet cannot show at all, only bound: it leaves the verdict open.
  void Open(const char* what, double measured, double uncertainty) {
    verdict_.undecided.push_back(CheckedValue{what, measured, 0.0, uncertainty, NominalSource::None});
  }

  // The fit checks the measurement itself (four corners of one rectangle), not
  // the page: it can only show a fault, never leave the verdict open.
  void Consistency(const char* what, double measured, double uncertainty) {
    if (!(measured <= tolerance_ + uncertainty)) verdict_.differences.push_back({what, measured});
  }

 private:
  void Weigh(const CheckedValue& value) { Weigh(value, std::abs(value.By())); }

  void Weigh(const CheckedValue& value, double by) {
    if (!(by <= tolerance_ + value.uncertainty)) {
      verdict_.differences.push_back({value.what, value.By()});
    } else if (!(by <= tolerance_ - value.uncertainty)) {
      verdict_.undecided.push_back(value);
    }
  }

  Verdict& verdict_;
  double tolerance_;
};

void JudgeOuter(const TestPage& page, const Nominal& nominal, Verdict& v, Judgement& judgement) {
  const NominalValue width = Pick(nominal.outerWidth, page.writtenWidth, page.writtenBy);
  const NominalValue height = Pick(nominal.outerHeight, page.writtenHeight, page.writtenBy);
  v.nominalWidth = width.value;
  v.nominalHeight = height.value;
  v.sizeSource = width.source;
  v.outerUnplaced = !page.outerPlaced;
  // An inner frame alone has no outer size to scale by.
  if (v.outerUnplaced) return;
  const FigureUncertainty& u = page.uncertainty;
  if (v.nominalWidth && *v.nominalWidth != 0.0) {
    v.scaleX = page.width / *v.nominalWidth;
    v.scaleUncertaintyX = u.width / std::abs(*v.nominalWidth);
  }
  if (v.nominalHeight && *v.nominalHeight != 0.0) {
    v.scaleY = (page.mirrored ? -1.0 : 1.0) * page.height / *v.nominalHeight;
    v.scaleUncertaintyY = u.height / std::abs(*v.nominalHeight);
  }
  // Placed from its inner frame, the outer frame's size is the nominal one by construction: not a finding.
  if (!page.outerPrinted) return;
  judgement.Check("width", page.width, width, u.width);
  judgement.Check("height", page.height, height, u.height);
  judgement.Consistency("fit", page.fitError, std::hypot(u.x, u.y));
}

void JudgeCuts(const TestPage& page, Verdict& v, Judgement& judgement) {
  // The outer frame lies on the test page's edge: a cut takes part of it away.
  const SideCuts& cut = page.cropCut;
  for (const auto& [what, by] : {std::pair{"cut left", cut.left}, std::pair{"cut top", cut.top},
                                 std::pair{"cut right", cut.right}, std::pair{"cut bottom", cut.bottom}}) {
    judgement.Limit(what, by, 0.0);
  }
  if (page.lineAtPaperEdge) {
    v.lineAtPaperEdge = true;
    // Its line lies along the paper's edge, as dark as the background beyond:
    // none of it to all of it may have printed, and a line lost is a cut.
    const SideCuts& line = *page.lineAtPaperEdge;
    for (const auto& [what, by] : {std::pair{"lost left", line.left}, std::pair{"lost top", line.top},
                                   std::pair{"lost right", line.right}, std::pair{"lost bottom", line.bottom}}) {
      if (by > 0.0) judgement.Open(what, by / 2.0, by / 2.0);
    }
  }
  if (!page.outerLost) return;
  // A side whose outer frame's line did not print at all was cut, however
  // little of it the sheet shows was lost: that is the finding.
  const SideCuts& lost = *page.outerLost;
  for (const auto& [what, by] : {std::pair{"lost left", lost.left}, std::pair{"lost top", lost.top},
                                 std::pair{"lost right", lost.right}, std::pair{"lost bottom", lost.bottom}}) {
    if (by > 0.0) judgement.Cut(what, by);
  }
}

void JudgeInner(const TestPage& page, const Nominal& nominal, Verdict& v, Judgement& judgement) {
  const NominalValue offsetX = WrittenInner(nominal.offsetX, page, &InnerFrame::offsetX);
  const NominalValue offsetY = WrittenInner(nominal.offsetY, page, &InnerFrame::offsetY);
  const NominalValue width = WrittenInner(nominal.innerWidth, page, &InnerFrame::width);
  const NominalValue height = WrittenInner(nominal.innerHeight, page, &InnerFrame::height);
  if (!page.inner) {
    v.missingInner = offsetX.value || offsetY.value || width.value || height.value;
    return;
  }
  const FigureUncertainty& u = page.uncertainty;
  // Placed from its inner frame, the offsets are the nominal ones by construction.
  if (page.outerPrinted) {
    judgement.Check("offset x", page.inner->offsetX, offsetX, u.innerX);
    judgement.Check("offset y", page.inner->offsetY, offsetY, u.innerY);
  }
  judgement.Check("inner width", page.inner->width, width, u.innerWidth);
  judgement.Check("inner height", page.inner->height, height, u.innerHeight);
}

}  // namespace

VerdictState Verdict::State() const {
  if (!differences.empty() || missingInner) return VerdictState::Differs;
  if (checked.empty() || !undecided.empty()) return VerdictState::NotJudged;
  return VerdictState::Matches;
}

std::vector<NominalSource> Verdict::Sources() const {
  std::vector<NominalSource> sources;
  for (const NominalSource source : {NominalSource::Flags, NominalSource::Code, NominalSource::Text}) {
    const bool used =
        source == sizeSource || std::any_of(checked.begin(), checked.end(),
                                            [source](const CheckedValue& value) { return value.source == source; });
    if (used) sources.push_back(source);
  }
  return sources;
}

Verdict Judge(const TestPage& page, const Nominal& nominal) {
  Verdict v;
  Judgement judgement(v, nominal.tolerance);
  JudgeOuter(page, nominal, v, judgement);
  JudgeCuts(page, v, judgement);
  JudgeInner(page, nominal, v, judgement);
  return v;
}

VerdictState FileVerdict(const Measurement& measurement, const Nominal& nominal) {
  bool notJudged = !measurement.Complete();
  for (const TestPage& page : measurement.pages) {
    const VerdictState state = Judge(page, nominal).State();
    if (state == VerdictState::Differs) return VerdictState::Differs;
    notJudged = notJudged || state == VerdictState::NotJudged;
  }
  return notJudged ? VerdictState::NotJudged : VerdictState::Matches;
}

bool AllMatch(const Measurement& measurement, const Nominal& nominal) {
  return FileVerdict(measurement, nominal) == VerdictState::Matches;
}

const char* VerdictWord(VerdictState state) {
  switch (state) {
    case VerdictState::Matches: return "matches";
    case VerdictState::Differs: return "differs";
    case VerdictState::NotJudged: return "not judged";
  }
  return "not judged";
}

const char* SourceWord(NominalSource source) {
  switch (source) {
    case NominalSource::Flags: return "flags";
    case NominalSource::Code: return "code";
    case NominalSource::Text: return "text";
    case NominalSource::None: return "none";
  }
  return "none";
}

}  // namespace measure
