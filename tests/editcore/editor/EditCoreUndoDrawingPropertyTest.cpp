// Random creates, deletes, moves, restyles, saves, undos and redos on a
// document holding every element kind, with its render workers running.
// After each step: the frame shows exactly what a fresh document read from
// the same JSON shows once rendered (so nothing drawn is stale or lost),
// undo then redo gives the same JSON back, the document JSON follows a
// model of the history, and the modified mark, as the UI control is told it,
// is set exactly while the undo position differs from the saved one.
//
// Three elements at the bottom of the list hold the three workers while a
// step runs, as slow renders do, so every other render the step queues
// waits in the queue until the step is over.
//
// Seeds 1-4 run by default; VINDRAL_UNDO_DRAWING_SEED=n runs seed n alone.
// A failure names its seed and the steps taken.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editcore/editor/EditCore.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/element/ElementKind.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/circle/Interaction_NewCircle.h"
#include "editcore/elements/counter/Interaction_NewCounter.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/freehand/Interaction_NewFreehand.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/elements/resultslist/Interaction_NewResultsList.h"
#include "editcore/elements/textbox/Interaction_NewText.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/support/FakeAnnotationBundle.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "editcore/support/FakeFontManager.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TouchGraphics.h"
#include "editcore/support/TouchScript.h"
#include "support/FsScratch.h"
#include "support/TestTime.h"

namespace undo_drawing_property_test {

constexpr const char* kHeldClass = "undo-walk-held";

// The gate of the held elements; any thread.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool held = false;
};
Gate& gate() {
  static Gate g;
  return g;
}
void hold_workers() {
  std::lock_guard<std::mutex> lock(gate().mutex);
  gate().held = true;
}
void release_workers() {
  std::lock_guard<std::mutex> lock(gate().mutex);
  gate().held = false;
  gate().opened.notify_all();
}

// A test element whose renders wait at the gate; read back by its own class.
class HeldElement : public TestElement {
 public:
  std::shared_ptr<GElement> new_instance() const override { return std::make_shared<HeldElement>(); }
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override {
    nlohmann::json j = TestElement::writeJson(version_info, flags);
    j["class"] = kHeldClass;
    return j;
  }
  void renderGraphics(EditCoreGraphics&, std::shared_ptr<GElementRenderData>&, bool) override {
    // Bounded: a broken build fails instead of hanging.
    std::unique_lock<std::mutex> lock(gate().mutex);
    gate().opened.wait_for(lock, scaled(std::chrono::seconds(30)), [] { return !gate().held; });
  }
};

// What one frame draws, in order, as text.
struct DrawLog {
  std::vector<std::string> lines;
  std::atomic<bool> drawing{false};  // set while the frame is drawn
};

std::string text_of(const ClipperLib::Paths& paths) {
  std::ostringstream out;
  for (const auto& path : paths) {
    out << "(";
    for (const auto& p : path) out << p.X << "," << p.Y << " ";
    out << ")";
  }
  return out.str();
}

// Polygon draw data that writes what it holds into the frame's log when drawn.
class LoggedDrawData : public FakeClipperDrawData {
 public:
  explicit LoggedDrawData(DrawLog* log) : log_(log) {}
  void draw() override { log_->lines.push_back("draw " + contents()); }
  // Colours set while a frame is drawn are part of it; those set while
  // rendering belong to the contents.
  void setLayerColor(int32_t layer, uint32_t argb) override {
    if (log_->drawing) log_->lines.push_back("colour " + std::to_string(layer) + " " + std::to_string(argb));
    else built_colors_[layer] = argb;
  }
  void drawLayer(int32_t layer) override { log_->lines.push_back("layer " + std::to_string(layer) + " " + contents()); }

 private:
  std::string contents() const {
    std::ostringstream out;
    for (const auto& p : polygons)
      out << "[" << p.label << " " << p.fill_layer << "/" << p.border_layer << " " << p.join_type << " " << p.width
          << " " << text_of(p.paths) << "]";
    for (const auto& [layer, argb] : built_colors_) out << " c" << layer << "=" << argb;
    out << " s" << segments << " t" << transforms;
    return out.str();
  }
  DrawLog* log_;
  std::map<int32_t, uint32_t> built_colors_;
};

std::string numbers(std::initializer_list<double> values) {
  std::ostringstream out;
  out.precision(9);
  for (double v : values) out << v << " ";
  return out.str();
}

// Fonts with the fake metrics, measured on any thread, that log the texts a frame draws.
class LoggedFonts : public FakeFontManager {
 public:
  explicit LoggedFonts(DrawLog* log) : log_(log) {}
  BoundingBox getBoundingBox(EditCoreGraphics*, const char* text, const TextStyle& style, double* advance) override {
    const int n = code_points(text);
    const double width = n * kAdvance * style.size;
    if (advance) *advance = width;
    if (n == 0) return BoundingBox(0, 2 * style.outline_width, 0, 0);
    return BoundingBox(0, 2 * style.outline_width - kAscent * style.size, width, (kAscent + kDescent) * style.size);
  }
  int renderString(EditCoreGraphics*, const char* text, const TextStyle& style, int, double x, double y, double dx,
                   double dy) override {
    log_->lines.push_back(std::string("text '") + text + "' " +
                          numbers({style.size, style.text_alpha, style.outline_alpha, x, y, dx, dy}));
    return 0;
  }
  int renderParagraph(EditCoreGraphics*, const FittedParagraph& paragraph, const TextStyle& style, int, double x,
                      double y, double dx, double dy) override {
    std::string line = "paragraph " + numbers({style.size, x, y, dx, dy});
    for (const auto& l : paragraph.lines) line += "|" + l.text;
    log_->lines.push_back(line);
    return 0;
  }

 private:
  DrawLog* log_;
};

// Graphics of one document: draw data made on the workers, a frame's
// drawing calls logged on the drawing thread.
class LoggedGraphics : public TouchGraphics {
 public:
  LoggedGraphics() : TouchGraphics(1.0) { fonts = std::make_shared<LoggedFonts>(&log); }
  std::shared_ptr<ClipperDrawData> createPolygonDrawData() override { return std::make_shared<LoggedDrawData>(&log); }
  void drawLineSegments(const std::vector<GPoint>& points, uint32_t argb) override {
    log_points("segments", points, argb);
  }
  void drawPolyline(const std::vector<GPoint>& points, bool closed, uint32_t argb) override {
    log_points(closed ? "closed" : "polyline", points, argb);
  }
  void drawThickLine(uint32_t argb, int32_t cap, const GPoint& p, const GPoint& q, double width) override {
    log.lines.push_back("thick " + numbers({double(argb), double(cap), p.x, p.y, q.x, q.y, width}));
  }
  void drawGrabHandle(int32_t flag, double x, double y, double radius) override {
    log.lines.push_back("handle " + numbers({double(flag), x, y, radius}));
  }
  void drawMarker(double x, double y, double size, double dx, double dy) override {
    log.lines.push_back("marker " + numbers({x, y, size, dx, dy}));
  }

  DrawLog log;

 private:
  void log_points(const char* what, const std::vector<GPoint>& points, uint32_t argb) {
    std::ostringstream out;
    out.precision(9);
    out << what << " " << argb;
    for (const GPoint& p : points) out << " " << p.x << "," << p.y;
    log.lines.push_back(out.str());
  }
};

// Records what the document tells its user interface.
class WalkUIControl : public EditCoreUIControl {
 public:
  void needsRedraw(int32_t) override {}
  void issueRendering() override {
    std::lock_guard<std::mutex> lock(mutex_);
    rendering_asked_ = true;
  }
  void saved_state_changed(bool saved) override { modified = !saved; }
  // Whether a rendering pass was asked for since the last call.
  bool take_rendering_request() {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool asked = rendering_asked_;
    rendering_asked_ = false;
    return asked;
  }
  bool modified = false;  // the mark a title shows

 private:
  std::mutex mutex_;
  bool rendering_asked_ = false;
};

// Runs the rendering passes the document asks for, as the editor's UI
// control runs them, until it asks for none.
void settle(EditCore& core, WalkUIControl& ui) {
  for (int pass = 0; pass < 20; ++pass) {
    ui.take_rendering_request();
    core.issueRendering();
    core.wait_until_render_queue_empty();
    if (!ui.take_rendering_request()) return;
  }
  ADD_FAILURE() << "the document keeps asking for renders";
}

std::vector<std::string> draw_once(EditCore& core, LoggedGraphics& graphics) {
  graphics.log.lines.clear();
  {
    std::lock_guard<std::mutex> lock(core.get_render_mutex());
    graphics.log.drawing = true;
    core.draw_frame(graphics, 0);
    graphics.log.drawing = false;
  }
  return graphics.log.lines;
}

// A document as the walk edits it: one element of every kind above three held ones.
struct Document {
  FsScratchDir folder;
  WalkUIControl ui;  // outlives the core
  std::shared_ptr<LoggedGraphics> graphics = std::make_shared<LoggedGraphics>();
  std::shared_ptr<EditCore> core = std::make_shared<EditCore>();
  std::mt19937 random;

  ~Document() {
    release_workers();
    core->stop_render_threads();
  }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  double quarter() { return std::uniform_int_distribution<int>(-40, 40)(random) * 0.25; }

  void tool_stroke(const std::vector<GPoint>& points, double t = 0) {
    TouchGraphics touch(1.0);
    std::vector<TouchRow> rows{{TouchRow::down, 90, points[0].x, points[0].y, t}};
    // Steps of at most one display millimetre, as a mouse gives them.
    for (size_t i = 1; i < points.size(); ++i) {
      const GVector d = points[i] - points[i - 1];
      const int n = std::max(1, static_cast<int>(std::hypot(d.x, d.y)));
      for (int k = 1; k <= n; ++k) {
        const GPoint p = points[i - 1] + d * (double(k) / n);
        rows.push_back({TouchRow::move, 90, p.x, p.y, t += 0.01});
      }
    }
    rows.push_back({TouchRow::up, 90, points.back().x, points.back().y, t + 0.01});
    play(*core, &touch, rows);
  }

  // The editor's set-up of a document: its UI control, bundle, canvas, graphics and fonts.
  void prepare() {
    core->set_ui_control(&ui);
    core->set_data_bundle(std::make_shared<FakeAnnotationBundle>(folder.path()));
    core->set_background(std::make_shared<GLBackgroundImage_Canvas>());
    core->set_graphics(graphics);
    core->set_font_manager(graphics->fonts);
  }

  void build() {
    prepare();
    UndoOp quiet = core->get_undo_history().suppress();
    for (int i = 0; i < 3; ++i) {
      auto held = std::make_shared<HeldElement>();
      held->points = {GPoint(-300 + i, -300), GPoint(-290 + i, -290)};
      core->add_element(held);
    }
    auto measure = std::make_shared<GMeasure>();
    measure->set_end_points(-80, 60, 40, 70);
    core->add_element(measure);
    auto flat = std::make_shared<GFlatRef>();
    core->add_element(flat);
    flat->set_point(0, GPoint(-20, 5));
    flat->set_point(1, GPoint(30, 5));
    auto point = std::make_shared<GMeasurementPoint>();
    point->set_point(0, GPoint(12.5, -7.25));
    core->add_element(point);
    auto rect = std::make_shared<GRectRef>();
    core->add_element(rect);
    const GPoint corners[4] = {{-40, -30}, {10, -32.5}, {12.5, 20}, {-42.5, 17.5}};
    for (int i = 0; i < 4; ++i) rect->set_point(i, corners[i]);
    auto angle = std::make_shared<GAngle>();
    core->add_element(angle);
    angle->set_points({{0, GPoint(60, 10)}, {1, GPoint(5, 10)}, {2, GPoint(5, 70)}});
    auto line = std::make_shared<GPerspectiveLine>();
    core->add_element(line);
    line->set_geometry({0, 20, 30, 45}, GPoint(-60, 40), GVector(0.6, 0.8));
    auto ellipse = std::make_shared<GEllipse>();
    core->add_element(ellipse);
    ellipse->set_point(0, GPoint(30, -50));
    ellipse->set_axes_through_point(GPoint(54, -40));
    auto measured = std::make_shared<GRectangle>();
    core->add_element(measured);
    measured->set_reference_id(rect->get_id());
    measured->set_geometry(GPoint(-30, -20), GPoint(0, 5), 0.25);
    measured->move_point(2, false, GPoint(0, 5));
    auto chain = std::make_shared<GDimString>();
    core->add_element(chain);
    chain->init_first_chain(false);
    chain->set_base_line(GPoint(-90, -80), GPoint(60, -80));
    chain->add_marker(chain->get_chains().front().id, chain->get_base_length_plane() / 2);
    auto polyline = std::make_shared<GRoundedPolyline>();
    core->add_element(polyline);
    polyline->add_corners({{GPoint(70, -70), 0, false}, {GPoint(95, -70), 4, false}, {GPoint(95, -40), 0, false}},
                          false);
    auto area = std::make_shared<GArea>();
    core->add_element(area);
    area->set_border_points({GPoint(-90, 80), GPoint(-50, 80), GPoint(-50, 120), GPoint(-90, 120)});
    core->add_implicit_reference();
    // The kinds best made as a user makes them: with their tools.
    core->start_circle_tool(false);
    tool_stroke({GPoint(80, 80), GPoint(100, 85)});
    core->end_tool_interaction();
    core->start_text_tool(false);
    tool_stroke({GPoint(-100, -100), GPoint(-70, -120)});
    core->end_tool_interaction();
    core->start_tool_interaction(std::make_shared<Interaction_NewCounter>(), false);
    tool_stroke({GPoint(40, 100), GPoint(41, 100)});
    core->end_tool_interaction();
    core->start_tool_interaction(std::make_shared<Interaction_NewResultsList>(), false);
    tool_stroke({GPoint(110, 20), GPoint(111, 20)});
    core->end_tool_interaction();
    core->start_freehand_tool();
    tool_stroke({GPoint(0, 120), GPoint(20, 125), GPoint(35, 118)}, 10);
    {
      TouchGraphics touch(1.0);
      play(*core, &touch, {{TouchRow::timer, 0, 0, 0, 20}});
    }
    core->end_tool_interaction();
    core->activateGElement(0);
  }

  // Reads a document as opening it does, before the workers start.
  void open(const nlohmann::json& state) {
    prepare();
    UndoOp quiet = core->get_undo_history().suppress();
    core->restore_state(state);
  }

  // The elements the walk works on: all but the held ones.
  std::vector<std::shared_ptr<GElement>> editable() const {
    std::vector<std::shared_ptr<GElement>> out;
    for (const auto& e : core->get_elements())
      if (!std::dynamic_pointer_cast<HeldElement>(e)) out.push_back(e);
    return out;
  }
  std::shared_ptr<GElement> any() {
    const auto list = editable();
    return list.empty() ? nullptr : list[static_cast<size_t>(pick(static_cast<int>(list.size())))];
  }
};

void register_classes() {
  register_test_element_classes();
  ElementClassTable::register_class(kHeldClass, [] { return std::make_shared<HeldElement>(); });
  // Other tests of this program replace the tools' makers.
  ToolStarterMakers::set_maker(ToolType_TextNote, Interaction_NewText::maker());
  ToolStarterMakers::set_maker(ToolType_Circle, Interaction_NewCircle::maker());
  ToolStarterMakers::set_maker(ToolType_Freehand, Interaction_NewFreehand::maker());
}

// Every element kind in a document's JSON, as "class" names them.
std::set<std::string> classes_in(const nlohmann::json& state) {
  std::set<std::string> out;
  for (const auto& e : state.at("elements")) out.insert(e.at("class").get<std::string>());
  return out;
}

// What a document read from state draws once its workers have rendered it
// all: the elements are read before the workers start, so each is rendered
// once, from its first snapshot.
std::vector<std::string> drawn_when_read(const nlohmann::json& state) {
  Document read;
  read.open(state);
  read.core->start_render_threads();
  settle(*read.core, read.ui);
  return draw_once(*read.core, *read.graphics);
}

// The first line where two frames differ, for the failure message.
std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "(nothing)";
    const std::string y = i < b.size() ? b[i] : "(nothing)";
    if (x != y)
      return "line " + std::to_string(i) + ":\n  drawn: " + x.substr(0, 300) + "\n  read:  " + y.substr(0, 300);
  }
  return "none";
}

// Where two JSON texts part, with some context.
std::string text_difference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  const size_t from = i > 200 ? i - 200 : 0;
  return "at " + std::to_string(i) + ":\n  " + a.substr(from, 400) + "\n  " + b.substr(from, 400);
}

// The JSON text without the stored active flags: activation is no undo
// step, so the first snapshot holds the activation of the moment it is
// taken, which is when the first step opens.
// Labels carry their own flags.
void strip_activation(nlohmann::json& j) {
  if (j.is_object()) {
    j.erase("active");
    for (auto& [key, value] : j.items()) strip_activation(value);
  } else if (j.is_array()) {
    for (auto& value : j) strip_activation(value);
  }
}
std::string without_activation(nlohmann::json state) {
  strip_activation(state);
  return state.dump();
}

// The walk's own account of the history: the document states in order, the
// one shown and the one saved (-1: none).
struct HistoryModel {
  std::vector<std::string> states;
  int position = 0;
  int saved = 0;
};

void walk(unsigned seed) {
  register_classes();
  Document d;
  d.random.seed(seed);
  {
    // Made in one document and opened in another, as a saved file is.
    Document made;
    made.build();
    d.open(made.core->get_undo_state());
  }
  d.core->start_render_threads();
  settle(*d.core, d.ui);
  const std::set<std::string> present = classes_in(d.core->get_undo_state());
  for (const ElementKind& kind : element_kinds())
    ASSERT_EQ(present.count(kind.class_name), 1u) << "the document holds no " << kind.class_name << " "
                                                  << testing::PrintToString(present);
  HistoryModel model;
  model.states.push_back(without_activation(d.core->get_undo_state()));
  UndoHistory& history = d.core->get_undo_history();
  std::string trail;
  for (int step = 0; step < 24; ++step) {
    const std::string before = d.core->get_undo_state().dump();
    hold_workers();
    const std::shared_ptr<GElement> e = d.any();
    const char* action = "";
    switch (d.pick(7)) {
      case 0:
        action = "create";
        if (!e) break;
        d.core->activateGElement(e->get_id());
        d.core->duplicate_active_element();
        break;
      case 1:
        action = "delete";
        if (!e) break;
        d.core->activateGElement(e->get_id());
        d.core->delete_active_element();
        break;
      case 2: {
        // A point moved in a step of its own, as its drag moves it.
        action = "move";
        if (!e || e->get_num_points() == 0) break;
        const int i = d.pick(e->get_num_points());
        const GPoint from = e->get_point(i);
        // Areas number their points by id: an index that is no id has no point.
        if (!std::isfinite(from.x) || !std::isfinite(from.y)) break;
        UndoOp step = history.begin_step(false, "drag-point", nullptr);
        e->set_point(i, from + GVector(d.quarter(), d.quarter()));
        step.set_changed(e->get_point(i) != from);
        break;
      }
      case 3:
        action = "restyle";
        if (!e) break;
        if (d.pick(2)) e->set_color(ElementColor::from_index(d.pick(8)));
        else e->set_line_width(1 + d.pick(6));
        break;
      case 4: action = "undo"; d.core->undo(); break;
      case 5: action = "redo"; d.core->redo(); break;
      default: action = "save"; history.mark_saved(); break;
    }
    trail += std::string(action) + (e ? "(" + e->get_class_name() + ")" : "") + " ";
    SCOPED_TRACE("seed " + std::to_string(seed) + ", steps: " + trail);
    // A text box's size follows from its layout, which a read box redoes
    // when it is rendered: the JSON is compared once the document settled.
    release_workers();
    settle(*d.core, d.ui);
    const std::string after = d.core->get_undo_state().dump();

    // The model follows.
    const std::string a = action;
    if (a == "undo") {
      if (model.position > 0) --model.position;
    } else if (a == "redo") {
      if (model.position + 1 < static_cast<int>(model.states.size())) ++model.position;
    } else if (a == "save") {
      model.saved = model.position;
    } else if (after != before) {
      model.states.resize(static_cast<size_t>(model.position) + 1);
      if (model.saved > model.position) model.saved = -1;
      model.states.push_back(without_activation(d.core->get_undo_state()));
      ++model.position;
    }
    const std::string content = without_activation(d.core->get_undo_state());
    const std::string& modelled = model.states[static_cast<size_t>(model.position)];
    ASSERT_TRUE(content == modelled) << "the document left the history " << text_difference(content, modelled);
    // The history holds the document as it is.
    if (history.snapshot_count() > 0) {
      const std::string held = without_activation(history.get_snapshot(history.get_current_index()));
      ASSERT_TRUE(held == content) << "the history missed a change " << text_difference(held, content);
    }
    ASSERT_EQ(d.ui.modified, model.position != model.saved) << "the modified mark";
    ASSERT_EQ(d.core->is_unmodified(false), model.position == model.saved);

    // Undo then redo gives the same JSON back.
    if (history.can_undo()) {
      hold_workers();
      d.core->undo();
      d.core->redo();
      release_workers();
      settle(*d.core, d.ui);
      const std::string redone = d.core->get_undo_state().dump();
      ASSERT_TRUE(redone == after) << "undo then redo " << text_difference(redone, after);
      ASSERT_EQ(d.ui.modified, model.position != model.saved) << "the modified mark after undo and redo";
    }

    const std::vector<std::string> drawn = draw_once(*d.core, *d.graphics);
    const std::vector<std::string> read = drawn_when_read(d.core->get_undo_state());
    ASSERT_EQ(drawn.size(), read.size()) << first_difference(drawn, read);
    ASSERT_TRUE(drawn == read) << first_difference(drawn, read);
  }
}

std::vector<unsigned> seeds() {
  const char* text = std::getenv("VINDRAL_UNDO_DRAWING_SEED");
  if (text == nullptr || *text == '\0') return {1, 2, 3, 4};
  return {static_cast<unsigned>(std::strtoul(text, nullptr, 10))};
}

class UndoDrawing : public testing::TestWithParam<unsigned> {};

TEST_P(UndoDrawing, TheFrameShowsTheDocumentAfterEveryStep) { walk(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Seeds, UndoDrawing, testing::ValuesIn(seeds()));

}  // namespace undo_drawing_property_test
