// Collider shapes through Box2D: validation, the solver-space geometry the projection reads
// (hulls and normals come from Box2D's polygon), and distance queries (Box2D's GJK). Standalone
// shapes only: there is no b2World. The only file of the engine that includes Box2D.
#include "engine/fluid/FluidInternal.h"

#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace wc::fluid {

namespace {

// Turns collider shapes into checked Box2D shapes, and from there into flat vertex and normal
// arrays or a closest-point answer. BuildShape is the common step: it maps the points through the
// placement, rejects input Box2D could not take and fills a Built, so later code works on geometry
// already in the solver's plane. ValidateShape keeps just the verdict, AppendGeometry copies the
// result into a GeometrySet, and ShapeDistance queries it child by child. No state is held between
// calls; each builds its shape afresh.
b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V2(const b2Vec2& v) { return {v.x, v.y}; }

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Twice the signed area of triangle o, a, b: positive for a left turn at a, zero when the three
// are in line.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The convex hull as Box2D would make it (points closer than half its slop are one), so a hull
// that passes here is one Box2D builds without tripping its checks.
std::vector<Vec2> Hull(std::vector<Vec2> p) {
  const float weld = 0.5f * b2_linearSlop;
  std::vector<Vec2> unique;
  for (Vec2 v : p) {
    bool dup = false;
    for (Vec2 u : unique) dup = dup || glm::dot(v - u, v - u) < weld * weld;
    if (!dup) unique.push_back(v);
  }
  // Left to right, ties by y: the two passes below need this order to walk the lower and then the
  // upper side, which yields a counterclockwise hull.
  std::sort(unique.begin(), unique.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Too few distinct points for a hull; BuildShape turns the short result into its "no area"
  // message.
  if (unique.size() < 3) return unique;
  std::vector<Vec2> h(2 * unique.size());
  size_t k = 0;
  // Lower side. Popping on <= 0 also drops points in the middle of a straight side, so a square
  // given with its four side midpoints comes out as 4 corners.
  for (size_t i = 0; i < unique.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], unique[i]) <= 0) --k;
    h[k++] = unique[i];
  }
  // Upper side, going back. The last sorted point already ends the lower side, so reading starts
  // at i - 1, and t keeps the pops from eating into the lower side.
  for (size_t i = unique.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(h[k - 2], h[k - 1], unique[i - 1]) <= 0) --k;
    h[k++] = unique[i - 1];
  }
  // The second pass ends on the starting point again, so the repeat is cut off. Points all on one
  // line leave just 2 here.
  h.resize(k - 1);
  return h;
}

float Area(const std::vector<Vec2>& hull) {
  float a = 0;
  for (size_t i = 0; i < hull.size(); ++i) {
    Vec2 p = hull[i], q = hull[(i + 1) % hull.size()];
    a += p.x * q.y - p.y * q.x;
  }
  return 0.5f * std::abs(a);
}

// A collider shape placed in the solver's plane, as Box2D shapes.
struct Built {
  FluidColliderShape kind = FluidColliderShape::box;
  b2PolygonShape polygon;
  b2CircleShape circle;
  b2EdgeShape edge;
  b2ChainShape chain;
  int children = 0;
  const b2Shape* Child() const {
    switch (kind) {
      case FluidColliderShape::box:
      case FluidColliderShape::polygon: return &polygon;
      case FluidColliderShape::circle: return &circle;
      case FluidColliderShape::edge: return &edge;
      case FluidColliderShape::chain: return &chain;
    }
    return &polygon;
  }
};

// Fills out and returns true, or returns false with the reason in why, which may be null. After a
// failure out can be partly written and must not be read.
bool BuildShape(const ColliderShape& s, const Placement2D& at, Built& out, std::string* why) {
  auto fail = [&](std::string m) {
    if (why) *why = std::move(m);
    return false;
  };
  if (!EnumIsValid(s.kind)) return fail(fmt::format("unknown shape kind {}", int(s.kind)));
  if (!Finite(at.origin) || !Finite(at.axisX) || !Finite(at.axisY)) return fail("its placement is not finite");
  out.kind = s.kind;
  // Right for everything but a chain, which replaces it with its segment count.
  out.children = 1;
  switch (s.kind) {
    case FluidColliderShape::box:
    case FluidColliderShape::polygon: {
      std::vector<Vec2> pts;
      if (s.kind == FluidColliderShape::box) {
        // Written as !(x > 0) rather than x <= 0 so that a NaN size is refused too.
        if (!(s.size.x > 0) || !(s.size.y > 0) || !Finite(s.size) || !Finite(s.center))
          return fail(fmt::format("a box needs a positive finite size (it has [{}, {}])", s.size.x, s.size.y));
        Vec2 e = s.size * 0.5f;
        // Corners are mapped one by one, so a rotated or sheared placement works. A mirrored one
        // reverses their order, which Hull puts right.
        for (Vec2 c : {Vec2(-e.x, -e.y), Vec2(e.x, -e.y), Vec2(e.x, e.y), Vec2(-e.x, e.y)}) pts.push_back(at.Apply(s.center + c));
      } else {
        if (s.points.size() < 3 || s.points.size() > size_t(b2_maxPolygonVertices))
          return fail(fmt::format("a polygon needs 3 to {} points (it has {})", b2_maxPolygonVertices, s.points.size()));
        for (Vec2 p : s.points) {
          if (!Finite(p)) return fail("a polygon point is not finite");
          pts.push_back(at.Apply(p));
        }
      }
      std::vector<Vec2> hull = Hull(pts);
      // Checked after placement, so a sound shape squashed flat by its axes is refused here before
      // Box2D sees it.
      if (hull.size() < 3 || Area(hull) < b2_linearSlop * b2_linearSlop)
        return fail("its points enclose no area (all on one line, or closer together than 2.5 mm)");
      std::vector<b2Vec2> bp;
      for (Vec2 p : hull) bp.push_back(B2(p));
      out.polygon.Set(bp.data(), int32(bp.size()));
      out.polygon.m_radius = 0;  // exact surfaces: Box2D's skin would hold the fluid off the walls
      return true;
    }
    case FluidColliderShape::circle: {
      // A circle stays a circle: under unequal axes the longer one counts, so radius 0.5 with axis
      // lengths 2 and 1 becomes radius 1.
      float scale = std::max(glm::length(at.axisX), glm::length(at.axisY));
      float r = s.radius * scale;
      if (!(r > 0) || !std::isfinite(r) || !Finite(s.center)) return fail(fmt::format("a circle needs a positive radius (it has {})", s.radius));
      out.circle.m_p = B2(at.Apply(s.center));
      out.circle.m_radius = r;
      return true;
    }
    case FluidColliderShape::edge: {
      if (s.points.size() != 2) return fail(fmt::format("an edge needs exactly 2 points (it has {})", s.points.size()));
      Vec2 a = at.Apply(s.points[0]), b = at.Apply(s.points[1]);
      if (!Finite(a) || !Finite(b)) return fail("an edge point is not finite");
      if (glm::length(b - a) <= b2_linearSlop) return fail("the edge's two points are on one spot");
      out.edge.SetTwoSided(B2(a), B2(b));
      out.edge.m_radius = 0;
      return true;
    }
    case FluidColliderShape::chain: {
      size_t need = s.loop ? 3 : 2;
      if (s.points.size() < need)
        return fail(fmt::format("a {} chain needs at least {} points (it has {})", s.loop ? "looped" : "open", need, s.points.size()));
      std::vector<b2Vec2> bp;
      for (Vec2 p : s.points) {
        Vec2 q = at.Apply(p);
        if (!Finite(q)) return fail("a chain point is not finite");
        bp.push_back(B2(q));
      }
      size_t m = bp.size();
      for (size_t i = 0; i < m; ++i) {
        // An open chain has no segment from its last point back to the first. With 4 points the
        // loop tests 3 pairs when open and 4 when looped, the last being 3 and 0.
        if (!s.loop && i + 1 == m) break;
        b2Vec2 d = bp[(i + 1) % m] - bp[i];
        if (d.LengthSquared() <= b2_linearSlop * b2_linearSlop)
          return fail(fmt::format("chain points {} and {} are on one spot", i, (i + 1) % m));
      }
      if (s.loop) out.chain.CreateLoop(bp.data(), int32(m));
      else out.chain.CreateChain(bp.data(), int32(m), bp.front(), bp.back());
      out.chain.m_radius = 0;
      out.children = out.chain.GetChildCount();
      return true;
    }
  }
  return fail("unknown shape kind");
}

// Appends the vertices and an item whose box is widened by item.radius, which must be set
// beforehand. The caller then has to push one normal per vertex, or nx and ny fall out of line
// with vx and vy for later items.
void AddItem(GeometrySet& g, GeometrySet::Item item, std::initializer_list<Vec2> verts) {
  item.first = int(g.vx.size());
  float lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY;
  for (Vec2 v : verts) {
    g.vx.push_back(v.x);
    g.vy.push_back(v.y);
    lx = std::min(lx, v.x);
    ly = std::min(ly, v.y);
    hx = std::max(hx, v.x);
    hy = std::max(hy, v.y);
  }
  item.minX = lx - item.radius;
  item.minY = ly - item.radius;
  item.maxX = hx + item.radius;
  item.maxY = hy + item.radius;
  g.items.push_back(item);
}

void AddEdge(GeometrySet& g, Vec2 a, Vec2 b, int32_t filter) {
  GeometrySet::Item it;
  it.kind = GeometrySet::kEdges;
  it.count = 2;
  it.filter = filter;
  // Needs a and b apart, since normalizing a zero vector gives no direction; BuildShape has
  // already refused such segments. From (0, 0) to (2, 0), d is (1, 0) and the stored normal (0,
  // 1).
  Vec2 d = glm::normalize(b - a);
  AddItem(g, it, {a, b});
  // The edge's left normal, stored at its first vertex (the second slot is unused).
  g.nx.push_back(-d.y);
  g.ny.push_back(d.x);
  g.nx.push_back(0);
  g.ny.push_back(0);
}

}  // namespace

// Tests the shape under the identity placement. One that passes can still fail in AppendGeometry
// when its real placement shrinks it too far.
bool ValidateShape(const ColliderShape& shape, std::string* why) {
  Built b;
  return BuildShape(shape, Placement2D{}, b, why);
}

bool AppendGeometry(const Collider& c, GeometrySet& g, std::string* why) {
  auto built = std::make_unique<Built>();
  // Nothing has been appended yet at this point, so a refused collider leaves g as it was.
  if (!BuildShape(c.shape, c.placement, *built, why)) return false;
  switch (built->kind) {
    case FluidColliderShape::box:
    case FluidColliderShape::polygon: {
      const b2PolygonShape& p = built->polygon;
      GeometrySet::Item it;
      it.kind = GeometrySet::kPolygon;
      // Taken from Box2D's polygon, not the input, because welding and the hull may have removed
      // points.
      it.count = p.m_count;
      it.filter = c.filter;
      it.first = int(g.vx.size());
      float lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY;
      for (int k = 0; k < p.m_count; ++k) {
        g.vx.push_back(p.m_vertices[k].x);
        g.vy.push_back(p.m_vertices[k].y);
        g.nx.push_back(p.m_normals[k].x);
        g.ny.push_back(p.m_normals[k].y);
        lx = std::min(lx, p.m_vertices[k].x);
        ly = std::min(ly, p.m_vertices[k].y);
        hx = std::max(hx, p.m_vertices[k].x);
        hy = std::max(hy, p.m_vertices[k].y);
      }
      it.minX = lx;
      it.minY = ly;
      it.maxX = hx;
      it.maxY = hy;
      g.items.push_back(it);
      return true;
    }
    case FluidColliderShape::circle: {
      GeometrySet::Item it;
      it.kind = GeometrySet::kCircle;
      it.count = 1;
      it.radius = built->circle.m_radius;
      it.filter = c.filter;
      AddItem(g, it, {V2(built->circle.m_p)});
      g.nx.push_back(0);
      g.ny.push_back(0);
      return true;
    }
    case FluidColliderShape::edge:
      AddEdge(g, V2(built->edge.m_vertex1), V2(built->edge.m_vertex2), c.filter);
      return true;
    case FluidColliderShape::chain: {
      // One item per segment, so the broad phase tests each on its own box.
      for (int k = 0; k < built->children; ++k) {
        b2EdgeShape e;
        built->chain.GetChildEdge(&e, k);
        AddEdge(g, V2(e.m_vertex1), V2(e.m_vertex2), c.filter);
      }
      return true;
    }
  }
  return false;
}

// For a chain the nearest segment wins, and on a tie the earlier one. A shape that cannot be built
// gives the default result with valid false.
DistanceResult ShapeDistance(const ColliderShape& shape, const Placement2D& placement, Vec2 point) {
  DistanceResult best;
  auto built = std::make_unique<Built>();
  if (!BuildShape(shape, placement, *built, nullptr)) return best;
  b2Vec2 q = B2(point);
  for (int k = 0; k < built->children; ++k) {
    b2DistanceInput in;
    in.proxyA.Set(built->Child(), k);
    // The proxy keeps a pointer to q, so q has to outlive the query.
    in.proxyB.Set(&q, 1, 0.0f);
    // Both identity, because BuildShape has already applied the placement; passing it here would
    // apply it twice.
    in.transformA.SetIdentity();
    in.transformB.SetIdentity();
    // Counts the circle's radius, without which the distance would run to its centre.
    in.useRadii = true;
    b2SimplexCache cache;
    // An empty cache makes the query start cold; the count must be set, as b2Distance reads it.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    if (best.valid && out.distance >= best.distance) continue;
    best.valid = true;
    best.distance = out.distance;
    best.point = V2(out.pointA);
    Vec2 d = point - best.point;
    float len = glm::length(d);
    if (len > 1e-9f) {
      best.normal = d / len;
    } else if (built->kind == FluidColliderShape::box || built->kind == FluidColliderShape::polygon) {
      // Inside: the face the point is least deep behind.
      const b2PolygonShape& p = built->polygon;
      // Separations are negative inside, so the largest is the nearest face. In a 2 by 1 box
      // centred on the origin, (0.9, 0) gives -0.1 for the right face, -0.5 for top and bottom and
      // -1.9 for the left, so the normal is (1, 0).
      float sep = -INFINITY;
      for (int f = 0; f < p.m_count; ++f) {
        float s = b2Dot(p.m_normals[f], q - p.m_vertices[f]);
        if (s > sep) {
          sep = s;
          best.normal = V2(p.m_normals[f]);
        }
      }
    } else if (built->kind == FluidColliderShape::circle) {
      Vec2 c = V2(built->circle.m_p);
      // At the very centre no direction is better than another, so up is used instead of dividing
      // by zero.
      best.normal = glm::length(point - c) > 1e-9f ? glm::normalize(point - c) : Vec2(0, 1);
    }
  }
  return best;
}

}  // namespace wc::fluid
