#pragma once

// One case of known truth: a test page as framepages writes it, what a printer
// does to it on paper, and what a scanner does to that paper. Lengths in mm,
// angles in degrees counter-clockwise as seen, y down.

#include <string>
#include <vector>

namespace truth {

// The page written, by framepages' own flags.
struct WrittenPage {
  double outerWidth = 100.0, outerHeight = 140.0;
  double offsetX = 10.0, offsetY = 10.0;
  double innerWidth = 80.0, innerHeight = 120.0;
  double lineWidth = 0.1;
  double bleed = 3.0;
  std::string text = "Test page";
  std::string marks = "none";  // none, ladders or code
  int pages = 1;               // pages 1..pages are written; each sheet slot takes one
};

// A printer's error: what it prints moved, scaled along the paper's axes and
// turned about the paper's top-left corner, and nothing printed in its margins.
struct Printer {
  double offsetX = 0.0, offsetY = 0.0;
  double scaleX = 1.0, scaleY = 1.0;
  double degrees = 0.0;
  double marginLeft = 0.0, marginTop = 0.0, marginRight = 0.0, marginBottom = 0.0;
  double inkDensity = 1.0;  // how much of the paper's white full ink takes away: 0.25 prints black as a light gray
};

// A flatbed: the paper laid mirrored (film, scanned from its back) and a
// number of quarter turns clockwise as seen, then skewed, imaged with the
// scanner's own scale along its x and y, blurred, given noise and saved.
struct Scanner {
  int dpi = 600;
  bool mirrored = false;
  int quarterTurns = 0;
  double skewDegrees = 0.0;
  double scaleX = 1.0, scaleY = 1.0;
  double blurSigmaPixels = 0.0;
  double noiseSigma = 0.0;  // gray levels
  int jpegQuality = 0;      // 0: lossless PNG
  int paperWhite = 255;
  int lid = 255;             // the background beyond the paper
  double shadowDepth = 0.0;  // gray levels darker than the lid right at the paper's edge
  double shadowWidth = 1.0;  // mm over which it fades
  double lidMargin = 8.0;    // mm of lid around the skewed paper
  unsigned seed = 1;
};

enum class Resampling {
  Supersampled,  // rendered at several times the scan's resolution, transformed, area-reduced
  Direct,        // rendered at the scan's resolution and warped with interpolation
};

// Where a test page's trim top-left corner is meant to lie on the paper.
struct Slot {
  int page = 1;  // which page of the written file
  double x = 0.0, y = 0.0;
};

struct Case {
  std::string name;
  WrittenPage page;
  // The paper; 0 x 0 is the page's own trim size.
  double paperWidth = 0.0, paperHeight = 0.0;
  std::vector<Slot> slots{Slot{}};
  Printer printer;
  Scanner scanner;
  Resampling resampling = Resampling::Supersampled;
  int supersampling = 4;
  bool antialiased = true;           // Ghostscript's GraphicsAlphaBits/TextAlphaBits 4, else a bilevel render
  double workingMegapixels = 400.0;  // bound on the supersampled working image
};

}  // namespace truth
