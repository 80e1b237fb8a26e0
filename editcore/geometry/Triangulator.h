#pragma once
// Cuts closed integer contours (outer contours counter-clockwise, holes
// clockwise, y upwards) into triangles for the renderer: a downward sweep
// splits them into y-monotone pieces, and each piece is cut with a stack.
// Decisions are taken on integers; only the output is float. Problems are
// reported to the crash log and work goes on with a fallback, so a run
// always ends and stays within its arrays whatever the input.
//
// One object serves one polygon set: set_polygons once, triangulate once.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <clipper.hpp>

enum class VertexType : int32_t {
  unclassified = 0,  // a neighbour coincides with the vertex
  start = 1,
  end = 2,
  regular_down = 3,
  regular_up = 4,
  split = 5,
  merge = 6,
  left = 7,   // left chain of a monotone piece
  right = 8,  // right chain of a monotone piece
};

// The debug name of a vertex type ("Start", "RegularDown", ...; "" for unclassified).
const char* vertex_type_name(VertexType type);
std::ostream& operator<<(std::ostream& out, VertexType type);
// Writes "x;y".
std::ostream& operator<<(std::ostream& out, const ClipperLib::IntPoint& p);
// Writes "stack: ", each index followed by " ", then "\n" to standard error.
void printStack(const std::vector<int32_t>& stack);

class Triangulator {
 public:
  struct Vertex {
    ClipperLib::cInt x = 0;
    ClipperLib::cInt y = 0;
    VertexType type = VertexType::unclassified;
  };

  struct Edge {
    int32_t start = 0;   // vertex index
    int32_t end = 0;     // vertex index
    int32_t next = -1;   // following contour edge; -1 for a diagonal
    int32_t prev = -1;   // preceding contour edge; -1 for a diagonal
    int32_t helper = 0;  // vertex index
    int32_t kind = 0;    // 0 contour edge not walked, 1 diagonal, 2 walked contour edge
  };

  // Most triangles kept in the output.
  static constexpr int32_t kMaxTriangles = 1000000;

  Triangulator();

  // Loads the contours (each closed implicitly); repeated points are collapsed.
  void set_polygons(const ClipperLib::Paths& polygons);
  // Cuts the loaded contours into triangles; prefix starts every crash-log
  // report of the run.
  void triangulate(const std::string& prefix);
  // As above, the prefix made by prefix_of only when a problem is reported.
  void triangulate(std::function<std::string()> prefix_of);
  // The first step of triangulate alone: gives each loaded vertex its sweep
  // type (Start, Split, ...), which the later steps overwrite with chain sides.
  void setPointTypes();

  // Six floats per stored triangle (x1, y1, x2, y2, x3, y3), in integer units × scale.
  const std::vector<float>& get_output() const { return output; }
  // Triangles produced by the last run, those beyond the limit included.
  int32_t get_triangle_count() const { return triangleCount; }
  // Most triangles the last run could store.
  int32_t get_triangle_limit() const { return triangleLimit; }
  // Points left after collapsing repeated ones.
  int32_t get_point_count() const { return pointCount; }
  // Number of paths less one.
  int32_t get_hole_count() const { return holeCount; }
  // Factor from integer coordinates to output coordinates (2^-12).
  float get_scale() const { return scale; }
  // The loaded vertices with their types after a run.
  const std::vector<Vertex>& get_vertices() const { return vertices; }
  // The monotone pieces of the last run, vertex indices in walking order.
  const std::vector<std::vector<int32_t>>& get_pieces() const { return pieces; }

  // turn(a, b, c): positive for a counter-clockwise turn at b; exact for
  // any 64-bit coordinates below 2^31, halved beyond.
  static __int128 turn(const Vertex& a, const Vertex& b, const Vertex& c);

 private:
  bool above(int32_t a, int32_t b) const;
  bool below(int32_t a, int32_t b) const { return above(b, a); }
  bool pointRightOfEdge(int32_t e, ClipperLib::cInt px, ClipperLib::cInt py) const;
  double turnMeasure(int32_t a, int32_t b, int32_t c) const;

  void addContourEdges(int32_t first, int32_t last);
  void makeMonotone();
  void processStart(int32_t v);
  void processEnd(int32_t v);
  void processRegularUp(int32_t v);
  void processSplit(int32_t v);
  void processMerge(int32_t v);
  void mergeCheck(int32_t v, int32_t h);
  void insertStatusEdge(int32_t k);
  void removeStatusEdge(int32_t k);
  int32_t edgeLeftOfV(int32_t v);
  int32_t edgeLeftOfEdge(int32_t e);
  void addDiagonal(int32_t a, int32_t b);
  void fillAdjEdges();
  void extractMonotonePieces();
  void walkPiece(int32_t first);
  void prepareOutput();
  void triangulateMonotone(const std::vector<int32_t>& piece);
  void emitTriangle(int32_t a, int32_t b, int32_t c);
  void reportProblem(const std::string& text);
  // The edges met at vertex v, ascending (its slice of adjacency).
  int32_t* adjacentBegin(int32_t v) { return adjacency.data() + adjacencyStart[v]; }
  void eraseAdjacent(int32_t v, int32_t edge);
  bool validVertex(int64_t v) const { return v >= 0 && v < static_cast<int64_t>(vertices.size()); }
  bool validEdge(int64_t e) const { return e >= 0 && e < static_cast<int64_t>(edges.size()); }

  ClipperLib::Paths paths;
  std::vector<Vertex> vertices;
  std::vector<Edge> edges;
  std::vector<int32_t> status;
  std::vector<std::vector<int32_t>> pieces;
  int32_t edgeCount = 0;
  int32_t pointCount = 0;
  int32_t holeCount = 0;
  int32_t triangleCount = 0;
  float scale = 0.000244140625f;
  std::vector<float> output;
  int32_t triangleLimit = 0;
  std::function<std::string()> messagePrefix;  // set while triangulate runs
  std::optional<std::string> dump_;
  // The adjacent edges of all vertices in one array: vertex v owns
  // adjacencyStart[v] onwards, of which the first adjacencySize[v] are in use.
  std::vector<int32_t> adjacency;
  std::vector<int32_t> adjacencyStart;
  std::vector<int32_t> adjacencySize;  // the paths dump, built at the first report
};
