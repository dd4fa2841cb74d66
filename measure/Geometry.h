#pragma once

// Points and PDF transformation matrices. A matrix [a b c d e f] maps (x, y)
// to (a x + c y + e, b x + d y + f); Then(m) applies this matrix first, then m,
// which is how `cm` and a form's /Matrix meet the current matrix.

#include <cmath>

namespace measure {

struct Point {
  double x = 0.0;
  double y = 0.0;
};

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point operator*(double s, Point p) { return {s * p.x, s * p.y}; }
inline double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
inline double Cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
inline double Length(Point p) { return std::hypot(p.x, p.y); }
inline bool IsFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A turn in degrees as every report states it: in (-180, 180], never -0.
inline double SignedRotation(double degrees) {
  double turn = std::fmod(degrees, 360.0);
  if (turn <= -180.0) turn += 360.0;
  if (turn > 180.0) turn -= 360.0;
  return turn + 0.0;
}

struct Matrix {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

  Point Apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // The linear part only, for directions.
  Point ApplyToVector(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }

  Matrix Then(const Matrix& m) const {
    return {a * m.a + b * m.c, a * m.b + b * m.d,       c * m.a + d * m.c,
            c * m.b + d * m.d, e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
  }

  bool IsFinite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
           std::isfinite(f);
  }
};

inline Matrix Translation(double x, double y) { return {1.0, 0.0, 0.0, 1.0, x, y}; }

}  // namespace measure
