#pragma once

// Geometry edge cases: pages whose /Rotate, MediaBox, CropBox, /UserUnit or
// content matrix differ from the plain page's, written so that a correct
// device shows exactly the plain page. A RIP or printer that gets one wrong
// shows it at a glance: turned, shifted, cut, halved or striped.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "PageBoxes.h"

enum class GeometryCase { Rotate90, Rotate180, Rotate270, Origin, CropBox, UserUnit, Matrix };

struct GeometryCaseInfo {
  GeometryCase kind;
  std::string_view name;  // as --geometry takes it
  // Printed on the page in two lines: what it tests, and what a correct device shows.
  std::string_view tests;
  std::string_view shows;
};

// Every case, in the order "all" writes them.
std::span<const GeometryCaseInfo> GeometryCases();
const GeometryCaseInfo& InfoOf(GeometryCase kind);

// "rotate90, rotate180, …, cm or all", for messages and help.
std::string GeometryCaseNames();

// A comma-separated list of names, "all" standing for every case; false, with
// the first name that is not a case (an empty one too), when one is not.
bool ParseGeometryList(std::string_view list, std::vector<GeometryCase>& cases, std::string& unknown);

// The MediaBox starts here on the origin page, in points.
inline constexpr std::array<double, 2> kGeometryOrigin{100.0, 200.0};
// The cropbox page's MediaBox reaches this far beyond its CropBox on every side.
inline constexpr double kCutAwayBandMm = 10.0;
inline constexpr double kGeometryUserUnit = 2.0;

using Matrix = std::array<double, 6>;  // a b c d e f, as the cm operator takes it

// How one case writes a plain page of width x height points with its boxes.
struct GeometryPage {
  double width = 0.0;  // the MediaBox's size as written
  double height = 0.0;
  std::string options;  // for PDF_begin_page_ext: the case's keys, then the boxes moved with the page
  // Concatenated in this order before the plain page is drawn in its own coordinates.
  std::vector<Matrix> matrices;
  bool cutAway = false;  // the band beyond the CropBox, in plain coordinates around the plain page, is striped
};

GeometryPage LayOutGeometryPage(GeometryCase kind, double width, double height, const PageBoxes& boxes);

// Where a point of the plain page lands under the matrix.
std::array<double, 2> Apply(const Matrix& m, double x, double y);
