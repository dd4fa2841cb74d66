#pragma once

// What is truly on a generated scan: every test page's frames, where they
// lie, and what the printer's margin took of them.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "SheetGeometry.h"
#include "TruthCase.h"

namespace truth {

// One side of a frame, in order left, top, right, bottom.
struct SideTruth {
  double printedFraction = 1.0;  // of the side's visible stroke, printed on the paper
  double cutMm = 0.0;            // at the side's middle, how far in from the frame's line the printer's margin reaches
};

struct FrameTruth {
  // Corners top-left, top-right, bottom-right, bottom-left as written, each of
  // the line's centre (the outer frame's: the trim edge, half of it printed).
  std::array<cv::Point2d, 4> paperMm;  // from the paper's top-left corner as printed
  std::array<cv::Point2d, 4> seenMm;   // from the top-left corner of the paper as it lies in the scan, skew taken out
  // As measure reports a scan: the paper as the scan shows it, skew taken out
  // and turned by the quarter turns that make the page read upright, which is
  // the paper as printed, or its mirror image (left-right) when scanned from the back.
  std::array<cv::Point2d, 4> uprightMm;
  std::array<cv::Point2d, 4> scanPixels;  // in the scan, pixel edges from its top-left
  std::array<SideTruth, 4> sides;
  bool printed = true;  // every side whole on the paper
};

struct PageTruth {
  int page = 1;
  Slot slot;
  FrameTruth outer, inner;
  double seenRotation = 0.0;     // degrees counter-clockwise of the page's top side, as seen
  double uprightRotation = 0.0;  // the same, in the upright paper's frame
  bool seenMirrored = false;
  bool matchesNominal = true;  // printed exactly as written, within the tolerance, nothing cut
  // The outer frame's printed half lies along the paper's edges all round (a
  // print without margins): on a background as dark as ink, nothing shows
  // whether it printed, and "not judged" is a true answer too.
  bool lineAtPaperEdge = false;
};

struct SheetTruth {
  Case testCase;
  SheetGeometry geometry;
  int supersamplingUsed = 1;  // the working image's factor over the scan's resolution
  bool supersamplingCapped = false;
  double renderDpi = 0.0;
  std::vector<PageTruth> pages;
};

// The truth from the case alone, before any pixel is made.
SheetTruth TruthOf(const Case& testCase, double tolerance = 0.05);

// The record as JSON (mm to 4 decimals, pixels to 3).
std::string TruthJson(const SheetTruth& truth, const std::filesystem::path& scan);

}  // namespace truth
