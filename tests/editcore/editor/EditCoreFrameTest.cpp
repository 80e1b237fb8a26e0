// Frame drawing on the recording graphics: the order of the passes, the dim
// bit of an attach request, and the company logo loaded by the real texture
// manager from a PNG written with Qt, placed by the area rule.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <chrono>
#include <cmath>
#include <limits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/graphics/textures/AutoTexture.h"
#include "editcore/graphics/textures/AutoTextureManager.h"
#include "editcore/interaction/Interaction.h"
#include "editcore/support/ConcurrentUIControl.h"
#include "editcore/support/FakeAnnotationBundle.h"
#include "editcore/support/FakeBackground.h"
#include "editcore/support/FakeGraphics.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/support/TestReference.h"
#include "support/FsScratch.h"
#include "support/SettingsDirectories.h"
#include "support/TestTime.h"

namespace {

using Trace = std::vector<std::string>;

// An interaction that writes its draws into the trace.
class TracedInteraction : public Interaction {
 public:
  // The trace is held by reference, so it must outlive the interaction. The fixture declares its
  // trace before the core for that reason.
  TracedInteraction(Trace& trace, std::string name) : trace_(trace), name_(std::move(name)) {}
  uint32_t get_category() const override { return 1; }
  TouchIdSet activate() override { return {}; }
  // Writes the whole 64-bit pass value, so a test can tell whether the upper half reached the
  // interaction.
  void draw(EditCoreGraphics*, uint64_t pass) override { trace_.push_back(name_ + ":" + std::to_string(pass)); }

 private:
  Trace& trace_;
  std::string name_;
};

// An element that writes its draws, its overlay and its interaction's draw
// into the trace; accepting a reference is settable.
class TracedElement : public TestElement {
 public:
  // The interaction's name gets a dot, as the overlay entry does. The dim bit test relies on that
  // dot to tell these entries from the element's own draws.
  TracedElement(Trace& trace, std::string name)
      : trace_(trace), name_(name), offered(std::make_shared<TracedInteraction>(trace, name + ".interaction")) {}
  // The base draw runs first, which keeps the inherited draws counter usable next to the trace;
  // the unreadable logo test reads it.
  void draw(EditCoreGraphics& g, uint64_t flags) override {
    TestElement::draw(g, flags);
    trace_.push_back(name_ + ":" + std::to_string(flags));
  }
  // The entry carries no flags, so it reads the same in whatever pass the overlay is drawn.
  void draw_overlay(EditCoreGraphics&, uint64_t) override { trace_.push_back(name_ + ".overlay"); }
  // Hands out the same interaction object on every call, so its draws appear in the trace under
  // one stable name.
  void collect_interactions(std::vector<InteractionEntry>& entries) override { entries.emplace_back(std::shared_ptr<Interaction>(offered)); }
  bool can_attach_to_reference() const override { return accepts_references; }
  OptionalBoundingBox get_bounding_box() const override { return box; }

  bool accepts_references = true;
  // Default-constructed it stands for no box. The canvas test depends on that and later assigns a
  // box with the flag set to true.
  OptionalBoundingBox box;

 private:
  Trace& trace_;
  std::string name_;

 public:
  // Built from the constructor's parameter, which is still intact because name_ was copied from
  // it, not moved.
  std::shared_ptr<TracedInteraction> offered;
};

class TracedReference : public TestReference {
 public:
  TracedReference(Trace& trace, std::string name) : trace_(trace), name_(std::move(name)) {}
  // Replaces the base draw without calling it, so the trace entry is the one effect of drawing
  // this reference.
  void draw(EditCoreGraphics&, uint64_t flags) override { trace_.push_back(name_ + ":" + std::to_string(flags)); }
  // A reference accepts no reference.
  bool can_attach_to_reference() const override { return false; }

 private:
  Trace& trace_;
  std::string name_;
};

// A photo's background: bounded, its extent the content area.
class PictureBackground : public FakeBackground {
 public:
  // Settable because the logo's area depends on it: bounded takes the background's area, unbounded
  // follows the elements.
  bool is_bounded() const override { return bounded; }
  BoundingBox get_extent() const override { return content_area; }
  bool bounded = true;
};

class FrameDrawing : public testing::Test {
 protected:
  // The element classes are registered before the core exists and any element is added. The
  // background then writes a bare "background" entry, with no colon or number, which tests compare
  // literally.
  void SetUp() override {
    register_test_element_classes();
    core = std::make_shared<EditCore>();
    core->set_ui_control(&ui);
    background = std::make_shared<PictureBackground>();
    background->on_draw = [this](EditCoreGraphics*) { trace.push_back("background"); };
    core->set_background(background);
  }
  // Elements appear in the trace in the order they were added. The returned pointer lets a test
  // change the box or the accepting flag after the element is in the document.
  std::shared_ptr<TracedElement> add(const std::string& name) {
    auto e = std::make_shared<TracedElement>(trace, name);
    core->add_element(e);
    return e;
  }
  std::shared_ptr<TracedReference> add_reference(const std::string& name) {
    auto r = std::make_shared<TracedReference>(trace, name);
    core->add_element(r);
    return r;
  }

  ConcurrentUIControl ui;  // outlives the core
  // Elements and interactions keep references to this, so it stands before the core and is
  // destroyed after it.
  Trace trace;
  std::shared_ptr<PictureBackground> background;
  std::shared_ptr<FakeGraphics> graphics = std::make_shared<FakeGraphics>();
  std::shared_ptr<EditCore> core;
};

TEST_F(FrameDrawing, PassesInOrderHiddenElementsOnlyGetTheOverlay) {
  auto bottom = add("bottom");
  auto hidden = add("hidden");
  hidden->set_hidden(true);
  auto top = add("top");
  auto global = std::make_shared<TracedInteraction>(trace, "global");
  core->add_global_interaction(global);
  core->set_tool_interaction(std::make_shared<TracedInteraction>(trace, "tool"));
  // One bit above the low 32 bits plus 8 gives 4294967304. Elements are expected to receive just
  // the 8, while interactions receive the full number, so the two kinds of draw are told apart by
  // their flags.
  const uint64_t pass = (uint64_t(1) << 32) | 8;
  EXPECT_EQ(core->draw_frame(*graphics, pass), 1);
  const std::string p = std::to_string(pass);
  // Each pass runs through the whole element list before the next begins: draws, then overlays,
  // then interactions, then globals, and the tool last. The hidden element is absent from the
  // draws and from the interactions.
  EXPECT_EQ(trace, (Trace{"background", "bottom:8", "top:8", "bottom.overlay", "hidden.overlay", "top.overlay",
                          "bottom.interaction:" + p, "top.interaction:" + p, "global:" + p, "tool:" + p}));
}

TEST_F(FrameDrawing, AnEmptyDocumentDrawsBackgroundGlobalsAndTool) {
  core->add_global_interaction(std::make_shared<TracedInteraction>(trace, "global"));
  core->set_tool_interaction(std::make_shared<TracedInteraction>(trace, "tool"));
  EXPECT_EQ(core->draw_frame(*graphics, 0), 1);
  EXPECT_EQ(trace, (Trace{"background", "global:0", "tool:0"}));
}

// Attach mode 1: the active element and the references it accepts stay
// undimmed. Attach mode 2: the active reference and the elements that
// accept it.
TEST_F(FrameDrawing, TheDimBitMarksWhatTheAttachRequestDoesNotConcern) {
  // The dim bit has the value 4, so drawing with flags 8 yields 8 for an undimmed element and 12
  // for a dimmed one. For example, with r1 active in AttachToActive, measure accepts references
  // and stays at 8, while text refuses them and gets 12, as does the unrelated r2.
  auto measure = add("measure");
  auto text = add("text");
  text->accepts_references = false;
  auto r1 = add_reference("r1");
  auto r2 = add_reference("r2");
  struct Case {
    int32_t mode;
    std::shared_ptr<GElement> active;
    Trace drawn;
  } cases[] = {
      {EditCore::AttachMode_Normal, measure, {"measure:8", "text:8", "r1:8", "r2:8"}},
      {EditCore::AttachMode_AttachActive, measure, {"measure:8", "text:12", "r1:8", "r2:8"}},
      // A measure that accepts no reference leaves every reference dimmed.
      {EditCore::AttachMode_AttachActive, text, {"measure:12", "text:8", "r1:12", "r2:12"}},
      {EditCore::AttachMode_AttachToActive, r1, {"measure:8", "text:12", "r1:8", "r2:12"}},
      {EditCore::AttachMode_ArmingTool, measure, {"measure:8", "text:8", "r1:8", "r2:8"}},
  };
  for (const Case& c : cases) {
    core->activateGElement(c.active->get_id());
    core->set_attach_mode(c.mode);
    // The cases share one core and one trace, so the entries of the previous frame have to go
    // before this one is drawn.
    trace.clear();
    core->draw_frame(*graphics, 8);
    // Keeps the elements' own draws. Overlay and interaction entries contain a dot and the
    // background entry is matched by name, so element names in this test must not contain a dot.
    Trace drawn;
    for (const std::string& t : trace)
      if (t.find('.') == std::string::npos && t != "background") drawn.push_back(t);
    EXPECT_EQ(drawn, c.drawn) << "mode " << c.mode;
  }
}

// ---------------------------------------------------------------- company logo

class LogoPreferences : public TestPreferences {
 public:
  // Returns a copy of the current values, so a test edits prefs->logo before the core takes the
  // settings over.
  CompanyLogoSettings get_company_logo_settings() const override { return logo; }
  CompanyLogoSettings logo;
};

class CompanyLogo : public FrameDrawing {
 protected:
  void SetUp() override {
    // The base set-up comes first because it creates the core whose texture manager gets the
    // listener below.
    FrameDrawing::SetUp();
    // QImage::save does not create directories, so the folder must exist before the pictures are
    // written.
    fs_mkdir(scratch / "company-logos");
    // The sizes give easy aspects: 40 by 20 is 2, and 400 by 2 is 200, wide enough to run into the
    // width limit. The text file exists under a PNG name but cannot be decoded, which differs from
    // a missing file.
    write_png("logo.png", 40, 20);
    write_png("wide.png", 400, 2);
    fs_write_text(scratch / "company-logos/notes.png", "no picture at all");
    prefs->logo.enabled = true;
    prefs->logo.filename = Path("logo.png");
    EditCorePreferences::set_instance(prefs);
    loaded_listener = std::make_shared<std::function<void(std::shared_ptr<AutoTexture>)>>(
        [this](std::shared_ptr<AutoTexture>) {
          {
            // The count changes under the mutex so that the waiting test cannot check it, miss the
            // notification and then sleep until the timeout. Notifying after the lock is released
            // lets the woken thread take the mutex at once.
            std::lock_guard<std::mutex> lock(mutex);
            ++loaded;
          }
          loaded_changed.notify_all();
        });
    core->get_texture_manager().texture_loaded().add_listener(loaded_listener);
  }
  void TearDown() override {
    core.reset();  // before the listener and the preferences go
    // The preferences instance is shared by the whole process, so it is taken out again to keep
    // these logo settings from reaching later tests.
    EditCorePreferences::set_instance(nullptr);
  }

  void write_png(const std::string& name, int w, int h) {
    // A new QImage has undefined pixels, so it is filled before saving. The colour has no alpha
    // given and is therefore opaque.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30));
    ASSERT_TRUE(image.save(QString::fromStdString((scratch / ("company-logos/" + name)).to_string()), "PNG"));
  }
  // Shows the logo and waits until its loader thread finished.
  void show_and_load() {
    // Showing the logo starts the load. The predicate also covers a load that finished before the
    // wait began, as well as spurious wake-ups. The count is not reset, so a second call in the
    // same test would not wait for another load. The assertions return from this helper alone, not
    // from the calling test.
    core->set_show_company_logo(true);
    ASSERT_NE(core->get_company_logo_texture(), nullptr);
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(loaded_changed.wait_for(lock, scaled(std::chrono::seconds(30)), [this] { return loaded > 0; }));
  }
  // The box the area rule gives for a texture of w x h in area.
  static BoundingBox expected_box(double w, double h, float size, double ah, double av, const BoundingBox& area) {
    // Size is a percentage and is passed on as a fraction: 40 by 20 at size 25 becomes aspect 2
    // and 0.25. The same layout functions serve the expectation, so the placement test also checks
    // covered area, aspect and edges by its own arithmetic.
    const auto [bw, bh] = fit_logo_size(area.width, area.height, float(w) / float(h), size / 100.0f);
    return align_box(bw, bh, ah, av, area);
  }
  static void expect_box(const std::optional<BoundingBox>& got, const BoundingBox& want, const std::string& what) {
    // Guards the reads below, since dereferencing an empty optional is undefined.
    ASSERT_TRUE(got.has_value()) << what;
    EXPECT_NEAR(got->x, want.x, 1e-9) << what;
    EXPECT_NEAR(got->y, want.y, 1e-9) << what;
    EXPECT_NEAR(got->width, want.width, 1e-9) << what;
    EXPECT_NEAR(got->height, want.height, 1e-9) << what;
  }

  // The settings directories are built from this path, so scratch must be declared before them; it
  // is then also removed after them.
  FsScratchDir scratch;
  SettingsDirectories dirs{scratch.path().to_string()};
  std::shared_ptr<LogoPreferences> prefs = std::make_shared<LogoPreferences>();
  std::mutex mutex;
  std::condition_variable loaded_changed;
  // Guarded by mutex; it counts loads reported by the texture manager.
  int loaded = 0;
  std::shared_ptr<std::function<void(std::shared_ptr<AutoTexture>)>> loaded_listener;
};

TEST_F(CompanyLogo, OffDrawsNoLogoAndCompletes) {
  add("e");
  // The preferences do enable the logo here, yet the settings are refused while the logo is not
  // shown. Without a logo to wait for, the frame counts as complete and returns 1.
  EXPECT_FALSE(core->load_company_logo_settings());  // not shown: nothing is loaded
  EXPECT_EQ(core->get_company_logo_texture(), nullptr);
  EXPECT_EQ(core->draw_frame(*graphics, 0), 1);
  EXPECT_EQ(core->get_company_logo_texture_size(), (std::pair<int32_t, int32_t>{0, 0}));
}

TEST_F(CompanyLogo, ALoadedLogoDrawsUnderTheElementsAndCompletes) {
  add("e");
  show_and_load();
  EXPECT_EQ(core->get_company_logo_texture()->get_state(), AutoTexture::ImageReady);
  EXPECT_EQ(core->get_company_logo_texture_size(), (std::pair<int32_t, int32_t>{40, 20}));
  // Compare with the unreadable file, where the same call returns 0: a logo that is shown and
  // ready does not hold the frame back.
  EXPECT_EQ(core->draw_frame(*graphics, 0), 1);
  EXPECT_EQ(trace.front(), "background");
}

TEST_F(CompanyLogo, AMissingOrUnreadableFileLeavesNoLogoAndAnIncompleteFrame) {
  for (const char* name : {"missing.png", "notes.png"}) {
    // A new core per file, because a core keeps the texture it first loaded. The failed state is
    // checked right after showing, with no wait, so it must be known by the time
    // set_show_company_logo returns.
    auto doc = std::make_shared<EditCore>();
    auto e = std::make_shared<TracedElement>(trace, "e");
    doc->add_element(e);
    prefs->logo.filename = Path(name);
    doc->set_show_company_logo(true);
    ASSERT_NE(doc->get_company_logo_texture(), nullptr) << name;
    EXPECT_EQ(doc->get_company_logo_texture()->get_state(), AutoTexture::Failed) << name;
    EXPECT_FALSE(doc->get_company_logo_box().has_value()) << name;
    EXPECT_EQ(doc->draw_frame(*graphics, 0), 0) << name;
    EXPECT_EQ(e->draws, 1) << name;  // the frame still draws
  }
}

TEST_F(CompanyLogo, ADisabledLogoIsNoTexture) {
  prefs->logo.enabled = false;
  core->set_show_company_logo(true);
  // Disabled in the preferences means a null texture and a complete frame. A file that fails to
  // load differs: it leaves a texture object in the Failed state and an incomplete frame.
  EXPECT_EQ(core->get_company_logo_texture(), nullptr);
  EXPECT_EQ(core->draw_frame(*graphics, 0), 1);
}

TEST_F(CompanyLogo, ShowingAgainKeepsTheTextureAndTheSettings) {
  show_and_load();
  auto texture = core->get_company_logo_texture();
  // Changed after the first load to show that hiding and showing do not read the preferences
  // again; load_company_logo_settings does that.
  prefs->logo.filename = Path("wide.png");
  core->set_show_company_logo(false);
  core->set_show_company_logo(true);
  EXPECT_EQ(core->get_company_logo_texture(), texture);
  EXPECT_EQ(core->get_company_logo_settings().filename, Path("logo.png"));
  EXPECT_TRUE(core->get_show_company_logo());
}

TEST_F(CompanyLogo, PlacedByTheAreaRuleAndItsAlignments) {
  // With size 25 the logo covers 0.0625 of 600000, that is 37500. At aspect 2 this makes it about
  // 273.9 wide and 136.9 high, so aligned to 1, 1 its corner lies near (226.1, 163.1).
  background->content_area = BoundingBox(-500, -300, 1000, 600);
  const BoundingBox area = background->content_area;
  struct Case {
    double h, v;
  } cases[] = {{-1, -1}, {1, 1}, {0, 0}, {-1, 1}};
  for (const Case& c : cases) {
    prefs->logo.alignH = c.h;
    prefs->logo.alignV = c.v;
    prefs->logo.size = 25;
    auto doc = std::make_shared<EditCore>();
    doc->set_background(background);
    doc->set_show_company_logo(true);
    // The texture's size is known from the file's header at once.
    const std::optional<BoundingBox> box = doc->get_company_logo_box();
    const BoundingBox want = expected_box(40, 20, 25, c.h, c.v, area);
    expect_box(box, want, "align " + std::to_string(c.h) + "," + std::to_string(c.v));
    // The logo covers a quarter squared of the area in the texture's aspect.
    EXPECT_NEAR(box->width * box->height, 0.0625 * area.width * area.height, 1e-6);
    EXPECT_NEAR(box->width / box->height, 2.0, 1e-9);
    // Flush with the edge it is aligned to, or centred.
    const double x = c.h < 0 ? box->x : c.h > 0 ? box->x + box->width - area.width : box->x + box->width / 2 - area.width / 2;
    const double y = c.v < 0 ? box->y : c.v > 0 ? box->y + box->height - area.height : box->y + box->height / 2 - area.height / 2;
    EXPECT_NEAR(x, area.x, 1e-9);
    EXPECT_NEAR(y, area.y, 1e-9);
  }
}

TEST_F(CompanyLogo, AVeryWideLogoIsClampedToTheBoxWidthOnly) {
  background->content_area = BoundingBox(0, 0, 1000, 1000);
  prefs->logo.filename = Path("wide.png");
  prefs->logo.size = 50;
  core->set_show_company_logo(true);
  const std::optional<BoundingBox> box = core->get_company_logo_box();
  ASSERT_TRUE(box.has_value());
  // The area rule gives a height of about 35.4, and aspect 200 would ask for a width of about
  // 7071. The width stops at 1000 and the height is not reduced with it, leaving an aspect near
  // 28.
  EXPECT_DOUBLE_EQ(box->width, 1000);
  // The height still follows from the area rule, so the logo is narrower than its aspect asks.
  EXPECT_NEAR(box->height, 0.5 * std::sqrt(1000.0 * 1000.0 / 200.0), 1e-3);
  EXPECT_LT(box->width / box->height, 200.0);
}

TEST_F(CompanyLogo, AFixedPositionCentresTheLogoThere) {
  // Loaded first: the loader's own redraw must not count as the move's.
  show_and_load();
  const int before = ui.redraws();
  // The coordinates name the logo's centre, not its corner, and the move asks for exactly one
  // redraw.
  core->set_company_logo_position(120, -40);
  EXPECT_EQ(ui.redraws(), before + 1);
  const std::optional<BoundingBox> box = core->get_company_logo_box();
  ASSERT_TRUE(box.has_value());
  EXPECT_NEAR(box->x + box->width / 2, 120, 1e-9);
  EXPECT_NEAR(box->y + box->height / 2, -40, 1e-9);
  // Taking the preferences over again aligns it again.
  EXPECT_TRUE(core->load_company_logo_settings());
  // Size 25 and alignment 1, 1 are the defaults of the settings, since the set-up changes just the
  // enabled flag and the file name.
  expect_box(core->get_company_logo_box(), expected_box(40, 20, 25, 1, 1, background->content_area), "aligned");
}

// On a canvas the logo's area is the elements' box with the content margin,
// or the canvas itself when no element has a box.
TEST_F(CompanyLogo, OnACanvasTheAreaFollowsTheElements) {
  background->bounded = false;
  background->content_area = BoundingBox(-10000, -10000, 20000, 20000);
  prefs->logo.alignH = -1;
  prefs->logo.alignV = -1;
  core->set_show_company_logo(true);
  auto boxless = add("boxless");
  expect_box(core->get_company_logo_box(), expected_box(40, 20, 25, -1, -1, background->content_area), "canvas");
  auto e = add("e");
  // The box is assigned directly on the element and the core is not told, so the logo box has to
  // be worked out from the elements when it is asked for.
  e->box = OptionalBoundingBox{BoundingBox(0, 0, 100, 50), true};
  const BoundingBox grown(-5, -5, 110, 60);  // 5 % of the larger side on every side
  expect_box(core->get_company_logo_box(), expected_box(40, 20, 25, -1, -1, grown), "elements");
  (void)boxless;
}

// ---------------------------------------------------------------- content area

// The overlays of exports are placed in the bundle's area, as the view is fitted to it.
TEST(DocumentContentArea, TheBundlesAreaWhileItIsUsable) {
  // The fallback is a square of 1000 centred on the origin. It replaces the whole area: a zero
  // width also discards the valid height of 50 beside it.
  const BoundingBox unknown(-500, -500, 1000, 1000);
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    bool bundle;
    BoundingBox area;  // of the bundle's annotation
    BoundingBox expected;
  };
  const Case cases[] = {
      {"no bundle", false, BoundingBox(), unknown},
      {"a photo's area", true, BoundingBox(-512, -384, 1024, 768), BoundingBox(-512, -384, 1024, 768)},
      {"no width", true, BoundingBox(0, 0, 0, 50), unknown},
      {"negative height", true, BoundingBox(0, 0, 50, -5), unknown},
      {"infinite width", true, BoundingBox(0, 0, inf, 50), unknown},
  };
  for (const Case& c : cases) {
    // A new core per case, so no bundle carries over into the next one.
    auto core = std::make_shared<EditCore>();
    if (c.bundle) {
      auto bundle = std::make_shared<FakeAnnotationBundle>(Path("/nowhere"));
      bundle->annotation = std::make_shared<VNMFile>();
      bundle->annotation->set_content_area(c.area);
      core->set_data_bundle(bundle);
    }
    const BoundingBox got = core->get_content_area();
    // Compared exactly, because the area is expected to be passed through or replaced as a whole,
    // not computed.
    EXPECT_EQ(got.x, c.expected.x) << c.name;
    EXPECT_EQ(got.y, c.expected.y) << c.name;
    EXPECT_EQ(got.width, c.expected.width) << c.name;
    EXPECT_EQ(got.height, c.expected.height) << c.name;
  }
}

}  // namespace
