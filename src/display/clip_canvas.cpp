/*
 * Cuts drawing calls to one rectangle before handing them to an inner canvas. Lines go through
 * ClipSegment and polygons through ClipPolygon, which both compute in double and round to page
 * units only at the end; rectangles are intersected directly. Ellipses and texts are passed on
 * whole or dropped. ClipCanvas tracks the pen position itself, so MoveTo reaches the inner canvas
 * only when LineTo has a visible piece to draw.
 */
#include "display/clip_canvas.h"

#include <algorithm>
#include <cmath>

namespace tavrin {
namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

// Intersects r with the rectangle spanned by a and b, whose corners may come in either order.
// Touching edges count as overlap and give a rectangle of zero width or height.
bool SameRect(const PageRect& r, PagePoint a, PagePoint b, PageRect& out) {
  out.left = std::max(r.left, std::min(a.x, b.x));
  out.right = std::min(r.right, std::max(a.x, b.x));
  out.bottom = std::max(r.bottom, std::min(a.y, b.y));
  out.top = std::min(r.top, std::max(a.y, b.y));
  return out.left <= out.right && out.bottom <= out.top;
}

}  // namespace

bool ClipSegment(const PageRect& r, PagePoint& a, PagePoint& b) {
  const double x0 = a.x, y0 = a.y, dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - r.left, r.right - x0, y0 - r.bottom, r.top - y0};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: the segment lies wholly outside it or is not limited by it, and there
    // is no crossing to divide for.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    // t is where the segment meets this edge; a negative p enters, a positive p leaves. For x from
    // -5 to 15 cut to 0..10, t0 becomes 0.25 and t1 0.75, which gives x 0 and 10.
    const double t = q[i] / p[i];
    if (p[i] < 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const PagePoint from{Round(x0 + t0 * dx), Round(y0 + t0 * dy)};
  const PagePoint to{Round(x0 + t1 * dx), Round(y0 + t1 * dy)};
  a = from;
  b = to;
  return true;
}

std::vector<PagePoint> ClipPolygon(const PageRect& r, const std::vector<PagePoint>& pts) {
  struct P { double x, y; };
  std::vector<P> poly;
  for (const auto& p : pts) poly.push_back({double(p.x), double(p.y)});
  // One edge of the rectangle at a time: inside(p) and the crossing of a segment with the edge.
  for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
    auto inside = [&](const P& p) {
      switch (edge) {
        case 0: return p.x >= r.left;
        case 1: return p.x <= r.right;
        case 2: return p.y >= r.bottom;
        default: return p.y <= r.top;
      }
    };
    // Called only when one end is inside and the other outside, so the divisor is never zero.
    auto cross = [&](const P& a, const P& b) {
      const double bound = edge == 0 ? r.left : edge == 1 ? r.right : edge == 2 ? r.bottom : r.top;
      if (edge < 2) {
        const double t = (bound - a.x) / (b.x - a.x);
        return P{bound, a.y + t * (b.y - a.y)};
      }
      const double t = (bound - a.y) / (b.y - a.y);
      return P{a.x + t * (b.x - a.x), bound};
    };
    std::vector<P> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const P& cur = poly[i];
      // For the first point prev is the last one, which covers the closing edge.
      const P& prev = poly[(i + poly.size() - 1) % poly.size()];
      const bool ci = inside(cur), pi = inside(prev);
      if (ci) {
        if (!pi) out.push_back(cross(prev, cur));
        out.push_back(cur);
      } else if (pi) {
        out.push_back(cross(prev, cur));
      }
    }
    poly = std::move(out);
  }
  std::vector<PagePoint> result;
  for (const auto& p : poly) {
    const PagePoint q{Round(p.x), Round(p.y)};
    if (result.empty() || q.x != result.back().x || q.y != result.back().y) result.push_back(q);
  }
  if (result.size() < 3) result.clear();
  return result;
}

void ClipCanvas::LineTo(PagePoint p) {
  PagePoint a = at_, b = p;
  if (ClipSegment(clip_, a, b)) {
    inner_.MoveTo(a);
    inner_.LineTo(b);
  }
  // The true end is kept, not the cut one, so that the next line keeps its direction.
  at_ = p;
}

void ClipCanvas::Polyline(const std::vector<PagePoint>& pts) {
  // Runs of the line inside the rectangle, each drawn as one polyline so that joins stay joins.
  std::vector<PagePoint> run;
  auto flush = [&] {
    if (run.size() >= 2) inner_.Polyline(run);
    run.clear();
  };
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    PagePoint a = pts[i], b = pts[i + 1];
    const bool moves = a.x != b.x || a.y != b.y;
    // A segment that only touches the edge (cut to a point) adds nothing.
    if (!ClipSegment(clip_, a, b) || (moves && a.x == b.x && a.y == b.y)) {
      flush();
      continue;
    }
    if (run.empty() || run.back().x != a.x || run.back().y != a.y) {
      flush();
      run.push_back(a);
    }
    run.push_back(b);
    // A segment leaving the rectangle ends the run.
    if (b.x != pts[i + 1].x || b.y != pts[i + 1].y) flush();
  }
  flush();
}

void ClipCanvas::Polygon(const std::vector<PagePoint>& pts) {
  const std::vector<PagePoint> cut = ClipPolygon(clip_, pts);
  if (!cut.empty()) inner_.Polygon(cut);
}

void ClipCanvas::FillRect(PagePoint a, PagePoint b, Colour c) {
  PageRect r;
  if (SameRect(clip_, a, b, r)) inner_.FillRect({r.left, r.top}, {r.right, r.bottom}, c);
}

void ClipCanvas::Rectangle(PagePoint a, PagePoint b) {
  PageRect r;
  if (SameRect(clip_, a, b, r)) inner_.Rectangle({r.left, r.top}, {r.right, r.bottom});
}

void ClipCanvas::Ellipse(PagePoint a, PagePoint b) {
  const PagePoint centre{(a.x + b.x) / 2, (a.y + b.y) / 2};
  // An ellipse is not cut: with its centre inside, it may reach over the edge by up to its radius.
  if (clip_.Contains(centre)) inner_.Ellipse(a, b);
}

void ClipCanvas::TextOut(PagePoint p, std::string_view utf8) {
  if (clip_.Contains(p)) inner_.TextOut(p, utf8);
}

}  // namespace tavrin
