/*
 * Turns integer contours into a flat list of float triangles. set_polygons loads them so that
 * vertex k and the contour edge leaving it share the index k, and the later steps rely on that.
 * triangulate then types the vertices, sweeps them from top to bottom adding diagonals behind the
 * contour edges, lists the edges met at each vertex, walks them into monotone pieces and cuts each
 * piece with a stack. The steps share the edge, status and adjacency arrays. Integer sign tests
 * drive the sweep, and fallbacks to index 0 keep a run going on malformed contours.
 */
#include "editcore/geometry/Triangulator.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <utility>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"

namespace {

using ClipperLib::cInt;
using Wide = __int128;

// Differences below 2^31 give products below 2^62, so the results formed from them stay far inside
// 128 bits.
constexpr Wide k2p31 = Wide(1) << 31;
constexpr Wide k2p35m1 = (Wide(1) << 35) - 1;

Wide wide_abs(Wide v) { return v < 0 ? -v : v; }

}  // namespace

const char* vertex_type_name(VertexType type) {
  switch (type) {
    case VertexType::unclassified: return "";
    case VertexType::start: return "Start";
    case VertexType::end: return "End";
    case VertexType::regular_down: return "RegularDown";
    case VertexType::regular_up: return "RegularUp";
    case VertexType::split: return "Split";
    case VertexType::merge: return "Merge";
    case VertexType::left: return "Left";
    case VertexType::right: return "Right";
  }
  return "";
}

std::ostream& operator<<(std::ostream& out, VertexType type) { return out << vertex_type_name(type); }

std::ostream& operator<<(std::ostream& out, const ClipperLib::IntPoint& p) { return out << p.X << ";" << p.Y; }

void printStack(const std::vector<int32_t>& stack) {
  std::cerr << "stack: ";
  for (int32_t v : stack) std::cerr << v << " ";
  std::cerr << "\n";
}

Triangulator::Triangulator() = default;

// The differences are taken in 128 bits, so no 64-bit input overflows; the
// halving keeps the products of coordinates below 2^31 exactly as they were.
Wide Triangulator::turn(const Vertex& a, const Vertex& b, const Vertex& c) {
  Wide ux = Wide(a.x) - b.x, uy = Wide(a.y) - b.y;
  Wide wx = Wide(c.x) - b.x, wy = Wide(c.y) - b.y;
  // Both parts of a vector shrink together, so its direction survives apart from truncated
  // remainders: (2^32, 6) ends as (2^30, 1) after two rounds. The two vectors may shrink by
  // different factors, since a positive factor does not change the sign of the result.
  while (wide_abs(ux) >= k2p31 || wide_abs(uy) >= k2p31) {
    ux /= 2;
    uy /= 2;
  }
  while (wide_abs(wx) >= k2p31 || wide_abs(wy) >= k2p31) {
    wx /= 2;
    wy /= 2;
  }
  return wx * uy - ux * wy;
}

// The sweep order: higher y first, and at equal height the western point first, so that a
// horizontal edge also has an upper end. Points with equal coordinates are neither above nor below
// each other.
bool Triangulator::above(int32_t a, int32_t b) const {
  const Vertex& va = vertices[a];
  const Vertex& vb = vertices[b];
  return va.y > vb.y || (va.y == vb.y && va.x < vb.x);
}

// An edge with equal end heights runs west to east here (its western end
// counts as above); the formula then answers "below the edge's line",
// which is definite and needs no report.
bool Triangulator::pointRightOfEdge(int32_t e, cInt px, cInt py) const {
  const Vertex& p = vertices[edges[e].start];
  const Vertex& q = vertices[edges[e].end];
  Wide dx = Wide(p.x) - q.x, dpy = Wide(p.y) - py, dy = Wide(p.y) - q.y;
  Wide pxw = p.x, x = px;
  // All five values are halved together: each term of the comparison below is a product of two of
  // them, so both sides scale alike.
  while (wide_abs(dx) >= k2p31 || wide_abs(dpy) >= k2p31 || wide_abs(dy) >= k2p31 || wide_abs(pxw) > k2p35m1 ||
         x >= k2p31) {
    dx /= 2;
    dpy /= 2;
    dy /= 2;
    pxw /= 2;
    x /= 2;
  }
  // True when the point lies strictly west of the edge. The edge has x = p.x - dx * dpy / dy at
  // height py, and multiplying by dy keeps the order because status edges run downwards. For the
  // edge (0,10) to (4,0) at height 5 the right side is 20: x = 1 gives 10 and true, while x = 2,
  // on the edge, gives 20 and false.
  return x * dy < dy * pxw - dx * dpy;
}

// Ranks the ways on from b after arriving from a, from -2 to 2, smaller meaning further to the
// left. A left turn of 90 degrees gives -1, straight on 0 and a right turn of 90 degrees 1. The
// sign comes from the integer turn, the size from the cosine.
double Triangulator::turnMeasure(int32_t a, int32_t b, int32_t c) const {
  const Vertex& va = vertices[a];
  const Vertex& vb = vertices[b];
  const Vertex& vc = vertices[c];
  const double ux = double(vb.x) - double(va.x), uy = double(vb.y) - double(va.y);
  const double wx = double(vc.x) - double(vb.x), wy = double(vc.y) - double(vb.y);
  const double cosine = (ux * wx + uy * wy) / (std::hypot(ux, uy) * std::hypot(wx, wy));
  return turn(va, vb, vc) >= 0 ? cosine - 1 : 1 - cosine;
}

void Triangulator::set_polygons(const ClipperLib::Paths& polygons) {
  paths = polygons;
  dump_.reset();
  // A second load is not supported; starting from clean arrays keeps it safe.
  edges.clear();
  status.clear();
  pieces.clear();
  edgeCount = 0;

  // Compares with the cyclic successor, so the last point of a run is kept and a closing point
  // equal to the first is dropped: A, A, B, A becomes A, B. A single point equals itself and
  // vanishes.
  auto repeats = [](const ClipperLib::Path& path, std::size_t i) {
    return path[i] == path[(i + 1) % path.size()];
  };
  bool any_repeat = false;
  for (const auto& path : paths)
    for (std::size_t i = 0; i < path.size() && !any_repeat; ++i) any_repeat = repeats(path, i);
  // paths keeps the points as given for the crash dump; only this copy loses its repeats.
  ClipperLib::Paths cleaned;
  const ClipperLib::Paths* source = &paths;
  if (any_repeat) {
    cleaned.reserve(paths.size());
    for (const auto& path : paths) {
      ClipperLib::Path kept;
      for (std::size_t i = 0; i < path.size(); ++i)
        if (!repeats(path, i)) kept.push_back(path[i]);
      cleaned.push_back(std::move(kept));
    }
    source = &cleaned;
  }

  std::size_t points = 0;
  for (const auto& path : *source) points += path.size();
  pointCount = static_cast<int32_t>(points);
  // Contours emptied by the collapse still count, and no contours at all give -1.
  holeCount = static_cast<int32_t>(source->size()) - 1;
  vertices.clear();
  vertices.reserve(points);
  edges.reserve(points + points / 2);
  for (const auto& path : *source) {
    if (path.empty()) continue;
    const auto first = static_cast<int32_t>(vertices.size());
    for (const auto& p : path) vertices.push_back(Vertex{p.X, p.Y, VertexType::unclassified});
    addContourEdges(first, static_cast<int32_t>(vertices.size()) - 1);
  }
}

// Links the vertices first to last into a ring. It must run once per contour in loading order to
// keep edge and vertex indices equal. For 3 to 5, edge 5 ends at vertex 3 and edge 3 has prev 5.
void Triangulator::addContourEdges(int32_t first, int32_t last) {
  for (int32_t k = first; k <= last; ++k) {
    Edge e;
    e.start = k;
    e.end = k < last ? k + 1 : first;
    e.next = e.end;
    e.prev = k > first ? k - 1 : last;
    edges.push_back(e);
    ++edgeCount;
  }
}

void Triangulator::triangulate(const std::string& prefix) {
  // Capturing by reference is enough, as the callback is dropped before this call returns.
  triangulate([&prefix] { return prefix; });
}

void Triangulator::triangulate(std::function<std::string()> prefix_of) {
  messagePrefix = std::move(prefix_of);
  // The prefix may refer to the caller's values: it goes however the run ends.
  struct Reset {
    std::function<std::string()>& prefix;
    ~Reset() { prefix = nullptr; }
  } reset{messagePrefix};
  // Diagonals need the types, the adjacency lists need all diagonals, and the limit must stand
  // before the first triangle is emitted. Cutting a piece overwrites the types, so it comes last.
  setPointTypes();
  makeMonotone();
  fillAdjEdges();
  extractMonotonePieces();
  prepareOutput();
  for (const auto& piece : pieces) triangulateMonotone(piece);
}

void Triangulator::setPointTypes() {
  for (int32_t v = 0; v < static_cast<int32_t>(vertices.size()); ++v) {
    const int32_t p = edges[v].prev;
    const int32_t n = edges[v].next;
    // A positive turn means an interior angle below 180 degrees. In the triangle (0,10), (-5,0),
    // (5,0) the top vertex gives 100 and becomes a start; a top vertex with a turn of 0 or less
    // becomes a split.
    const Wide t = turn(vertices[p], vertices[v], vertices[n]);
    VertexType type = VertexType::unclassified;
    if (above(v, n) && above(v, p))
      type = t <= 0 ? VertexType::split : VertexType::start;
    else if (below(v, n) && below(v, p))
      type = t <= 0 ? VertexType::merge : VertexType::end;
    else if (below(n, v) && below(v, p))
      type = VertexType::regular_down;
    else if (above(n, v) && above(v, p))
      type = VertexType::regular_up;
    else
      reportProblem(" Triangulator::setPointTypes: Unknown vertex");
    vertices[v].type = type;
  }
}

// On well-formed contours status holds the downward edges cut by the sweep line, from west to
// east. The helper of such an edge is the last vertex handled beside it, the one a new diagonal
// can reach.
void Triangulator::makeMonotone() {
  std::vector<int32_t> order(vertices.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  std::sort(order.begin(), order.end(), [this](int32_t a, int32_t b) { return above(a, b); });
  for (int32_t v : order) {
    switch (vertices[v].type) {
      case VertexType::start: processStart(v); break;
      case VertexType::end: processEnd(v); break;
      case VertexType::regular_down:
        // The edge ending here leaves the status before the one starting here is sorted in.
        processEnd(v);
        processStart(v);
        break;
      case VertexType::regular_up: processRegularUp(v); break;
      case VertexType::split: processSplit(v); break;
      case VertexType::merge: processMerge(v); break;
      default: break;
    }
  }
}

// A merge vertex still lacks a connection downwards; the next vertex that finds it as helper
// provides it.
void Triangulator::mergeCheck(int32_t v, int32_t h) {
  if (vertices[h].type == VertexType::merge) addDiagonal(v, h);
}

void Triangulator::processStart(int32_t v) {
  insertStatusEdge(v);
  edges[v].helper = v;
}

void Triangulator::processEnd(int32_t v) {
  const int32_t e = edges[v].prev;
  mergeCheck(v, edges[e].helper);
  removeStatusEdge(e);
}

void Triangulator::processRegularUp(int32_t v) {
  int32_t e = edgeLeftOfV(v);
  if (!validEdge(e)) {
    reportProblem(" Triangulator::processRegularUp, e_left=" + std::to_string(e));
    // Index 0 exists whenever a vertex is being handled, so the run goes on within the arrays.
    e = 0;
  }
  int32_t h = edges[e].helper;
  if (!validVertex(h)) {
    reportProblem(" Triangulator::processRegularUp, helper=" + std::to_string(h));
    h = 0;
  }
  mergeCheck(v, h);
  edges[e].helper = v;
}

void Triangulator::processSplit(int32_t v) {
  // The search must precede processStart: edge v passes through v and would itself be found. The
  // old helper is also read before v replaces it.
  int32_t e = edgeLeftOfV(v);
  if (!validEdge(e)) e = 0;
  addDiagonal(v, edges[e].helper);
  edges[e].helper = v;
  processStart(v);
}

void Triangulator::processMerge(int32_t v) {
  const int32_t e = edges[v].prev;
  int32_t h = edges[e].helper;
  if (!validVertex(h)) {
    CrashLogContext context("helper=" + std::to_string(h) + " array size:" + std::to_string(vertices.size()));
    reportProblem(" processMerge::leftHelper");
    h = 0;
  }
  mergeCheck(v, h);
  // The western neighbour is looked up from the position of e, so this has to happen before e is
  // removed.
  int32_t l = edgeLeftOfEdge(e);
  if (!validEdge(l)) l = 0;
  removeStatusEdge(e);
  int32_t h2 = edges[l].helper;
  if (!validVertex(h2)) {
    CrashLogContext context("leftHelper=" + std::to_string(h2) + " array size:" + std::to_string(vertices.size()));
    reportProblem(" processMerge::leftHelper");
    h2 = 0;
  }
  mergeCheck(v, h2);
  edges[l].helper = v;
}

// Insertion from the eastern end: the new edge moves forward while its start lies west of the edge
// before it, which keeps status ordered.
void Triangulator::insertStatusEdge(int32_t k) {
  status.push_back(k);
  const Vertex& s = vertices[edges[k].start];
  for (std::size_t pos = status.size() - 1; pos > 0 && pointRightOfEdge(status[pos - 1], s.x, s.y); --pos)
    std::swap(status[pos - 1], status[pos]);
}

void Triangulator::removeStatusEdge(int32_t k) {
  const auto it = std::find(status.begin(), status.end(), k);
  if (it != status.end()) status.erase(it);
}

// Scans from the east, so the first edge that does not have v to its west is the nearest one; an
// edge through v counts.
int32_t Triangulator::edgeLeftOfV(int32_t v) {
  const Vertex& p = vertices[v];
  for (std::size_t i = status.size(); i-- > 0;)
    if (!pointRightOfEdge(status[i], p.x, p.y)) return status[i];
  reportProblem(" Triangulator::edgeLeftOfV: no edge found");
  return -1;
}

int32_t Triangulator::edgeLeftOfEdge(int32_t e) {
  for (std::size_t i = status.size(); i-- > 0;) {
    if (status[i] != e) continue;
    if (i == 0) {
      reportProblem(" edgeLeftOfEdge, i=0");
      return -1;
    }
    return status[i - 1];
  }
  reportProblem(" edgeLeftOfEdge does not exist");
  return -1;
}

void Triangulator::addDiagonal(int32_t a, int32_t b) {
  // Appending keeps the contour edges at the front but may move the array, so callers hold indices
  // rather than references.
  edges.push_back(Edge{a, b, -1, -1, 0, 1});
  ++edgeCount;
}

// A contour edge is listed only at its start, a diagonal at both ends. A square 0 to 3 with the
// diagonal 0-2 as edge 4 gives sizes 2, 1, 2, 1 and slice starts 0, 2, 3, 5, 6.
void Triangulator::fillAdjEdges() {
  if (vertices.empty()) return;
  const std::string count = std::to_string(vertices.size());
  const auto n = static_cast<int32_t>(vertices.size());
  adjacencySize.assign(n, 0);
  for (int32_t i = 0; i < static_cast<int32_t>(edges.size()); ++i) {
    Edge& e = edges[i];
    if (!validVertex(e.start)) {
      reportProblem(" fillAdjEdges::startPt " + std::to_string(e.start) + "/" + count);
      e.start = 0;
    }
    ++adjacencySize[e.start];
    if (e.kind != 1) continue;
    if (!validVertex(e.end)) {
      reportProblem(" fillAdjEdges::endPt " + std::to_string(e.end) + "/" + count);
      e.end = 0;
    }
    if (e.end != e.start) ++adjacencySize[e.end];  // a set holds a loop once
  }
  adjacencyStart.assign(n + 1, 0);
  for (int32_t v = 0; v < n; ++v) adjacencyStart[v + 1] = adjacencyStart[v] + adjacencySize[v];
  adjacency.assign(adjacencyStart[n], 0);
  // The sizes now serve as fill positions and end at their former values.
  std::fill(adjacencySize.begin(), adjacencySize.end(), 0);
  // Edges in index order keep every slice ascending.
  for (int32_t i = 0; i < static_cast<int32_t>(edges.size()); ++i) {
    const Edge& e = edges[i];
    adjacentBegin(e.start)[adjacencySize[e.start]++] = i;
    if (e.kind == 1 && e.end != e.start) adjacentBegin(e.end)[adjacencySize[e.end]++] = i;
  }
}

void Triangulator::eraseAdjacent(int32_t v, int32_t edge) {
  int32_t* begin = adjacentBegin(v);
  int32_t* end = begin + adjacencySize[v];
  // The binary search needs ascending slices; closing the gap by shifting keeps them so.
  int32_t* it = std::lower_bound(begin, end, edge);
  if (it == end || *it != edge) return;
  std::copy(it + 1, end, it);
  --adjacencySize[v];
}

// Each round starts at an unwalked contour edge and follows the leftmost way on until it returns
// there. In a counter-clockwise square with diagonal 0-2 the first walk gives 0, 1, 2 and the
// second 2, 3, 0, passing the diagonal once each way.
void Triangulator::extractMonotonePieces() {
  // Over the whole walk each contour edge can be taken once and each
  // diagonal once per direction; malformed input may not take more steps.
  const int64_t contour = pointCount;
  const int64_t diagonals = static_cast<int64_t>(edges.size()) - contour;
  int64_t budget = contour + 2 * diagonals;
  for (int32_t i = 0; i < static_cast<int32_t>(edges.size()) && budget > 0; ++i) {
    if (edges[i].kind != 0) continue;
    std::vector<int32_t> piece;
    int32_t current = i;
    while (true) {
      piece.push_back(edges[current].start);
      const int32_t c = edges[current].end;
      if (!validVertex(c)) break;
      const int32_t* adjacent = adjacentBegin(c);
      const int32_t size = adjacencySize[c];
      int32_t chosen = -1;
      if (size == 1) {
        chosen = adjacent[0];
      } else if (size == 2 && edges[current].kind == 1) {
        chosen = adjacent[0] != current ? adjacent[0] : adjacent[1];
        eraseAdjacent(c, chosen);
      } else {
        // Above the largest value turnMeasure yields, so the first comparable candidate wins. A
        // zero-length edge gives NaN, which fails the comparison and is passed over.
        double best = 3.0;
        const int32_t from = edges[current].start;
        for (int32_t k = 0; k < size; ++k) {
          const int32_t candidate = adjacent[k];
          if (candidate == current) continue;
          const Edge& ce = edges[candidate];
          const int32_t far = ce.start == c ? ce.end : ce.start;
          const double measure = turnMeasure(from, c, far);
          if (measure < best) {
            best = measure;
            chosen = candidate;
          }
        }
        // A taken contour edge leaves the list; a diagonal stays for the walk in the other
        // direction.
        if (chosen >= 0 && edges[chosen].kind != 1) eraseAdjacent(c, chosen);
      }
      if (chosen < 0) break;  // a vertex that offers no way on ends the piece
      --budget;
      Edge& next = edges[chosen];
      if (next.kind != 1) {
        next.kind = 2;
      } else if (next.start != c) {
        // The next round reads start and end as the walking direction, so a diagonal is turned to
        // lead away from c.
        std::swap(next.start, next.end);
        std::swap(next.next, next.prev);
      }
      if (chosen == i || budget <= 0) break;
      current = chosen;
    }
    // Also marks a first edge whose walk broke off before returning to it.
    edges[i].kind = 2;
    if (validVertex(edges[i].start)) eraseAdjacent(edges[i].start, i);
    pieces.push_back(std::move(piece));
  }
}

void Triangulator::prepareOutput() {
  triangleCount = 0;
  output.clear();
  if (pointCount == 0) {
    triangleLimit = 0;
    return;
  }
  // A simple polygon gives points - 2 triangles and each hole adds 2: a square with a square hole
  // has 8 + 2 - 2 = 8.
  const int64_t expected = int64_t(pointCount) + 2 * int64_t(holeCount) - 2;
  triangleLimit = static_cast<int32_t>(std::clamp<int64_t>(expected, 0, kMaxTriangles));
  output.reserve(6 * static_cast<std::size_t>(triangleLimit));
}

void Triangulator::triangulateMonotone(const std::vector<int32_t>& piece) {
  const std::size_t n = piece.size();
  if (n < 2) return;  // a single vertex (left by a fallback) makes no triangle
  // In a counter-clockwise piece the left chain runs downwards, so the direction to the next
  // vertex tells the side.
  for (std::size_t k = 0; k < n; ++k)
    vertices[piece[k]].type = above(piece[k], piece[(k + 1) % n]) ? VertexType::left : VertexType::right;
  std::vector<int32_t> u(piece);
  std::sort(u.begin(), u.end(), [this](int32_t a, int32_t b) { return above(a, b); });

  std::vector<int32_t> stack{u[0], u[1]};
  for (std::size_t j = 2; j + 1 < n; ++j) {
    const int32_t uj = u[j];
    const VertexType side = vertices[uj].type;
    // The stack top is the vertex before uj. When uj lies on the other chain it sees the whole
    // stack: with a, b, c stacked it emits (c, uj, b) and (b, uj, a), then c and uj remain.
    if (vertices[stack.back()].type != side) {
      while (stack.size() >= 2) {
        const int32_t g = stack.back();
        stack.pop_back();
        emitTriangle(g, uj, stack.back());
      }
      stack.pop_back();
      stack.push_back(u[j - 1]);
      stack.push_back(uj);
    } else {
      int32_t last = stack.back();
      stack.pop_back();
      while (!stack.empty()) {
        const int32_t t = stack.back();
        // On the same chain a corner is cut only if it bulges outwards. On the left chain t (2,4),
        // last (0,2), uj (2,0) gives -8 and is cut; with last at (4,2) it gives 8 and waits. A
        // turn of 0 is cut too, as a flat triangle.
        const Wide r = turn(vertices[uj], vertices[last], vertices[t]);
        if ((side == VertexType::left && r > 0) || (side == VertexType::right && r < 0) ||
            (side != VertexType::left && side != VertexType::right))
          break;
        emitTriangle(t, uj, last);
        last = t;
        stack.pop_back();
      }
      stack.push_back(last);
      stack.push_back(uj);
    }
  }
  // The lowest vertex was left out of the loop and is joined to each pair of neighbours still
  // stacked.
  int32_t b = stack.back();
  stack.pop_back();
  while (!stack.empty()) {
    const int32_t d = stack.back();
    stack.pop_back();
    emitTriangle(d, b, u[n - 1]);
    b = d;
  }
}

// The winding of the corners depends on the chain, so it is not uniform across the output.
void Triangulator::emitTriangle(int32_t a, int32_t b, int32_t c) {
  if (triangleCount < triangleLimit) {
    for (int32_t v : {a, b, c}) {
      output.push_back(static_cast<float>(vertices[v].x) * scale);
      output.push_back(static_cast<float>(vertices[v].y) * scale);
    }
  }
  // Counting goes on past the limit, so the count can exceed the stored triangles.
  if (triangleCount < std::numeric_limits<int32_t>::max()) ++triangleCount;
}

void Triangulator::reportProblem(const std::string& text) {
  if (get_crash_log_uploader() == nullptr) return;  // nobody would read the dump
  if (!dump_) {
    std::string dump;
    for (std::size_t k = 0; k < paths.size(); ++k) {
      dump += "path " + std::to_string(k) + "\n";
      for (std::size_t i = 0; i < paths[k].size(); ++i)
        dump += "  pt[" + std::to_string(i) + "] = " + std::to_string(paths[k][i].X) + " " +
                std::to_string(paths[k][i].Y) + "\n";
    }
    dump_ = std::move(dump);
  }
  // The prefix is unset when setPointTypes runs on its own.
  crash_log_message((messagePrefix ? messagePrefix() : std::string()) + text, *dump_);
}
