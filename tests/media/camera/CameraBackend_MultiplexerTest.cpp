// The multiplexer asks its back ends in list order; these tests give it
// scripted synthetic back ends of chosen types.

#include "media/camera/CameraBackend_Multiplexer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/core/VNError_InternalError.h"
#include "media/camera/CameraConfigBuilder.h"
#include "media/camera/CameraSpec.h"
#include "media/support/SyntheticCameraBackend.h"
#include "media/support/SyntheticCameraSpec.h"

namespace CameraBackend_MultiplexerTest {

using Answer = SyntheticCameraBackend::Answer;
constexpr CameraBackendType kDaheng = CameraBackendType::daheng;
constexpr CameraBackendType kLinux = CameraBackendType::qt_linux;

// The type has to match the back end that gets the script. The name "Camera " plus id differs from
// the names used for opening, which lets a test see which of the two a builder kept.
SyntheticCameraConfigBuilder::Script camera(CameraBackendType type, const std::string& id) {
  SyntheticCameraConfigBuilder::Script script;
  script.camera = {type, id, "Camera " + id};
  return script;
}

std::vector<std::string> ids(const std::vector<CameraId>& cameras) {
  std::vector<std::string> out;
  for (const CameraId& c : cameras) out.push_back(c.id);
  return out;
}

VNErrorPtr failure(const char* what) { return std::make_shared<VNError_InternalError>(what); }

// One scripted back end of a case: its type, its cameras, and whether init
// and list_cameras fail.
struct Backend {
  CameraBackendType type;
  std::vector<std::string> cameras;
  bool init_fails = false;
  bool list_fails = false;
};

// Owns the back ends, while the multiplexer only holds raw pointers to them in the same order, so
// index 0 of backends is also the first one asked.
struct Backends {
  std::vector<std::unique_ptr<SyntheticCameraBackend>> backends;
  CameraBackend_Multiplexer mux;
  // Errors are put in place before any call is made. Each back end is registered with the
  // multiplexer in script order, and that order is what the tests check.
  explicit Backends(const std::vector<Backend>& script) {
    for (const Backend& b : script) {
      auto backend = std::make_unique<SyntheticCameraBackend>(b.type);
      for (const std::string& id : b.cameras) backend->cameras.push_back(camera(b.type, id));
      if (b.init_fails) backend->init_error = failure("init");
      if (b.list_fails) backend->list_error = failure("list");
      // Taken before the move below empties the local pointer. The address stays valid afterwards,
      // because moving a unique_ptr does not move the object it owns.
      mux.backends.push_back(backend.get());
      backends.push_back(std::move(backend));
    }
  }
  // The synthetic back ends register themselves; the newest goes first.
  ~Backends() {
    while (!backends.empty()) backends.pop_back();
  }
};

// One script serves both calls: listed is what list_cameras gives, inits and init_ok are what a
// following init does.
struct ListCase {
  const char* name;
  std::vector<Backend> backends;
  std::optional<std::vector<std::string>> listed;  // none: an error
  std::vector<int> inits;                          // init calls per back end after one init
  bool init_ok;
};

class MultiplexerLists : public ::testing::TestWithParam<ListCase> {};

// Lists first and initialises afterwards, so the counts of one per back end also show that listing
// does not initialise by itself.
TEST_P(MultiplexerLists, InBackendOrder) {
  const ListCase& c = GetParam();
  Backends setup(c.backends);
  VNResult<std::vector<CameraId>> listed = setup.mux.list_cameras();
  ASSERT_EQ(listed.get_error() == nullptr, c.listed.has_value());
  if (c.listed) {
    EXPECT_EQ(ids(listed.value()), *c.listed);
  } else {
    // The error of the failing back end is passed on with its own message.
    EXPECT_EQ(listed.get_error()->get_message(), VNError_InternalError("list").get_message());
  }
  EXPECT_EQ(setup.mux.init().ok(), c.init_ok);
  std::vector<int> inits;
  for (const auto& b : setup.backends) inits.push_back(b->init_calls);
  EXPECT_EQ(inits, c.inits);
}

// The two calls treat failure differently. One back end that cannot list turns the whole list into
// an error, and even /dev/video0 of the first is lost. A failed init stops the round, hence {1,
// 0}, but does not keep that back end's cameras out of the list.
INSTANTIATE_TEST_SUITE_P(
    Table, MultiplexerLists,
    ::testing::Values(
        ListCase{"none", {}, std::vector<std::string>{}, {}, true},
        ListCase{"system_then_daheng",
                 {{kLinux, {"/dev/video0", "/dev/video2"}}, {kDaheng, {"SN1"}}},
                 std::vector<std::string>{"/dev/video0", "/dev/video2", "SN1"},
                 {1, 1},
                 true},
        ListCase{"an_empty_backend", {{kLinux, {}}, {kDaheng, {"SN1"}}}, std::vector<std::string>{"SN1"}, {1, 1}, true},
        ListCase{"second_fails_to_list_hides_the_first",
                 {{kLinux, {"/dev/video0"}}, {kDaheng, {"SN1"}, false, true}},
                 std::nullopt,
                 {1, 1},
                 true},
        ListCase{"first_fails_to_init_second_not_initialised",
                 {{kLinux, {"/dev/video0"}, true}, {kDaheng, {"SN1"}}},
                 std::vector<std::string>{"/dev/video0", "SN1"},
                 {1, 0},
                 false},
        ListCase{"second_fails_to_init", {{kLinux, {}}, {kDaheng, {}, true}}, std::vector<std::string>{}, {1, 1}, false}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(Multiplexer, HandlesAndMakesSpecsThroughTheFirstBackendOfTheType) {
  Backends setup({{kLinux, {}}, {kDaheng, {}}, {kDaheng, {}}});
  struct Row {
    CameraBackendType type;
    bool handled;
  };
  for (const Row& r : {Row{kLinux, true}, Row{kDaheng, true}, Row{CameraBackendType::qt_windows, false},
                       Row{CameraBackendType::undefined, false}, Row{CameraBackendType::basler, false}}) {
    EXPECT_EQ(setup.mux.handles_backend(r.type), r.handled) << static_cast<int>(r.type);
    // A type that no back end handles gives a null spec and not a default one, so callers have to
    // check.
    EXPECT_EQ(setup.mux.create_camera_spec(r.type) != nullptr, r.handled) << static_cast<int>(r.type);
  }
  EXPECT_NE(dynamic_cast<SyntheticCameraSpec*>(setup.mux.create_camera_spec(kDaheng).get()), nullptr);
}

TEST(Multiplexer, OpensThroughTheFirstBackendThatHandlesTheId) {
  // Both Daheng back ends offer SN1, so only their order can decide which one opens it.
  Backends setup({{kLinux, {"/dev/video0"}}, {kDaheng, {"SN1"}}, {kDaheng, {"SN1"}}});
  CameraBackend_Multiplexer outer;  // a multiplexer inside a multiplexer
  // The outer multiplexer knows a single back end, the inner one, so both the choice by type and
  // the answer have to pass through two levels.
  outer.backends = {&setup.mux};
  int called = 0;
  std::shared_ptr<CameraConfigBuilder> builder;
  outer.open_camera({kDaheng, "SN1", "Renamed"}, [&](VNResult<std::shared_ptr<CameraConfigBuilder>> result) {
    ++called;
    // ASSERT leaves only the lambda here, not the test; the null check on builder after the call
    // catches that case.
    ASSERT_FALSE(result.get_error());
    builder = result.value();
  });
  EXPECT_EQ(called, 1);
  ASSERT_NE(builder, nullptr);
  EXPECT_EQ(builder->build_spec()->camera.name, "Renamed") << "the builder keeps the id asked for";
  EXPECT_TRUE(setup.backends[0]->opened.empty());
  EXPECT_EQ(setup.backends[1]->opened.size(), 1u);
  EXPECT_TRUE(setup.backends[2]->opened.empty()) << "only the first back end of the type is asked";
}

// The id x exists in both back ends, so the type alone decides. The callback is never run, neither
// with an error nor with a null builder, so a caller that waits for an answer must rule out such
// ids through handles_backend.
TEST(Multiplexer, AnIdThatNoBackendHandlesIsNeverAnswered) {
  Backends setup({{kLinux, {"x"}}, {kDaheng, {"x"}}});
  int called = 0;
  for (CameraBackendType type : {CameraBackendType::undefined, CameraBackendType::basler, CameraBackendType::qt_windows})
    setup.mux.open_camera({type, "x", "x"}, [&](VNResult<std::shared_ptr<CameraConfigBuilder>>) { ++called; });
  EXPECT_EQ(called, 0);
  for (const auto& b : setup.backends) EXPECT_TRUE(b->opened.empty());
}

// The synthetic back end answers as scripted; the preference page tests rely on it.
TEST(SyntheticBackend, AnswersAtOnceLaterOrNever) {
  struct Row {
    const char* name;
    Answer answer;
    // Total number of answers before and after finish_openings. For "at once" the count stays at
    // 1, so finishing must not answer a second time.
    int before_finish, after_finish;
  };
  for (const Row& r : {Row{"at once", Answer::at_once, 1, 1}, Row{"when finished", Answer::when_finished, 0, 1},
                       Row{"never", Answer::never, 0, 0}}) {
    SyntheticCameraBackend backend(kLinux);
    auto script = camera(kLinux, "/dev/video0");
    script.resolutions = {{640, 480}, {1280, 720}};
    script.framerates = {30, 15};
    backend.cameras.push_back(script);
    backend.answer = r.answer;
    int called = 0;
    std::shared_ptr<CameraConfigBuilder> builder;
    // Captures locals of the loop body by reference; finish_openings is called in the same round,
    // while they still exist.
    backend.open_camera(script.camera, [&](VNResult<std::shared_ptr<CameraConfigBuilder>> result) {
      ++called;
      builder = result.value();
    });
    EXPECT_EQ(called, r.before_finish) << r.name;
    backend.finish_openings();
    EXPECT_EQ(called, r.after_finish) << r.name;
    // The row that never answers has no builder, and the checks below would dereference null.
    if (!builder) continue;
    EXPECT_EQ(builder->list_resolutions().value(), script.resolutions) << r.name;
    builder->set_resolution(PixelSize{1280, 720});
    builder->set_framerate(15.0f);
    const auto spec = builder->build_spec();
    EXPECT_EQ(spec->camera.id, "/dev/video0");
    EXPECT_EQ(spec->width, 1280);
    EXPECT_EQ(spec->framerate, std::optional<float>(15.0f));
  }
  SyntheticCameraBackend backend(kLinux);
  int called = 0;
  backend.open_camera({kLinux, "gone", "Gone"}, [&](VNResult<std::shared_ptr<CameraConfigBuilder>> result) {
    ++called;
    EXPECT_FALSE(result.get_error());
    // No error and no builder together mean that the camera is absent. Code that looks only at the
    // error would go on with a null pointer.
    EXPECT_EQ(result.value(), nullptr);
  });
  EXPECT_EQ(called, 1) << "a camera not in the script completes at once without a builder";
}

}  // namespace CameraBackend_MultiplexerTest
