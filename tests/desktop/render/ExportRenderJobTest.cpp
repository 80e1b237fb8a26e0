// Export render jobs on real bundles with Mesa's off-screen context: output
// sizes by canvas mode, the cached renders beside their ".spec" files and
// their reuse, the photo's EXIF data, and the failures of the steps.

#include "render/export/ExportRenderJob.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <regex>
#include <thread>

#include <QCoreApplication>
#include <nlohmann/json.hpp>

#include "RenderFixtures.h"
#include "base/core/RandomGenerator.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "desktop/graphics/FontProvider_Qt.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "editcore/graphics/VNError_OpenGL_CannotAllocateRenderingSurface.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "media/exif/Exif.h"
#include "media/exif/ExifHeader.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "render/background/ExportOverlayFormatter.h"
#include "render/background/VNError_CannotRenderImage.h"

namespace ExportRenderJobTest {

// Counts the frames drawn and keeps the size of the last framebuffer.
class CountingBackend : public OpenGLBackend_Qt {
 public:
  // Counted before the call is passed on, so an attempt that fails counts as well. An unchanged
  // count shows that an image came from the cache.
  VNErrorPtr beginRendering() override {
    ++renders;
    return OpenGLBackend_Qt::beginRendering();
  }
  // This is the size really drawn, so with supersampling it is larger than the output.
  VNErrorPtr resize(int32_t width, int32_t height) override {
    last_size = {width, height};
    return OpenGLBackend_Qt::resize(width, height);
  }
  // Goes up here and down in destroySurface, so zero after a job means that each surface made was
  // also released.
  void createSurface() override {
    ++surfaces;
    OpenGLBackend_Qt::createSurface();
  }
  void destroySurface() override {
    --surfaces;
    OpenGLBackend_Qt::destroySurface();
  }
  std::atomic<int> renders{0};
  std::pair<int32_t, int32_t> last_size{0, 0};
  std::atomic<int> surfaces{0};
};

// Claims a smaller largest framebuffer than the context's (0: the context's own).
class LimitedBackend : public CountingBackend {
 public:
  explicit LimitedBackend(int32_t max_side) : max_side_(max_side) {}
  int32_t get_max_renderbuffer_size() override {
    return max_side_ > 0 ? max_side_ : CountingBackend::get_max_renderbuffer_size();
  }
  // Unlike surfaces, this count never goes down. It tells a job that made and released a surface
  // from one that made none.
  std::atomic<int> created{0};
  void createSurface() override {
    ++created;
    CountingBackend::createSurface();
  }

 private:
  int32_t max_side_;
};


class ExportJob : public LibraryTest {
 protected:
  // The backend is new for each test, so its counts start at zero. The font provider and the spec
  // factory are shared by the whole process, which is why TearDown resets them before the base
  // class cleans up.
  void SetUp() override {
    LibraryTest::SetUp();
    FontProvider::set_instance(std::make_shared<FontProvider_Qt>());
    RenderSpec::install_as_default();
    backend = std::make_shared<CountingBackend>();
  }
  void TearDown() override {
    CachedRenderSpec::set_default_factory(nullptr);
    FontProvider::set_instance(nullptr);
    LibraryTest::TearDown();
  }
  // A bundle of a width x height photo whose EXIF block, made by the EXIF
  // writer, turns it (orientation 6) and names another program.
  std::shared_ptr<DataBundle> photo_bundle(const std::string& name, int width, int height) {
    // Two files are needed because the EXIF writer reads the plain photo and writes the result to
    // another path. The orientation and the program name differ from what an export should carry,
    // so a tag merely copied over would show.
    const Path plain = dir / (name + "-plain.jpg");
    const Path photo = dir / (name + "-exif.jpg");
    write_photo(plain, width, height);
    Exif exif;
    exif.get_header()->set_orientation(6);
    exif.get_header()->set_software("Camera");
    exif.get_header()->set_image_size(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    EXPECT_TRUE(exif.embed_into_jpeg_file(plain, photo).ok());
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = (dir / name).to_string();
    auto made = logic.import_image_file(photo.to_string(), name);
    EXPECT_TRUE(made.ok());
    return made.ok() ? made.value() : nullptr;
  }
  // Modes 0 and 1 take their size from the photo and ignore the width and height given here; modes
  // 2 to 4 use them.
  static ImageExportSpec custom(int32_t mode, int32_t width, int32_t height) {
    ImageExportSpec spec;
    spec.canvas_size_mode = mode;
    spec.custom_canvas_width = width;
    spec.custom_canvas_height = height;
    return spec;
  }
  // A cache folder that does not exist gives an empty list, because the error code keeps the
  // iterator from throwing.
  static std::vector<std::string> cache_files(const std::shared_ptr<DataBundle>& bundle) {
    std::vector<std::string> names;
    const Path cache = bundle->get_path() / DataBundle::kCacheFolderName;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(cache.to_string(), error))
      names.push_back(e.path().filename().string());
    // Directory order is not defined. Sorted, a ".jpg" comes right before the ".spec" of the same
    // name, so the tests can take the image at index 0 and its record at index 1.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Leaves out whatever else the cache folder holds, so the counts cover just the images and
  // records of exports.
  static std::vector<std::string> export_files(const std::shared_ptr<DataBundle>& bundle) {
    std::vector<std::string> out;
    for (const std::string& n : cache_files(bundle))
      if (n.rfind("export-", 0) == 0) out.push_back(n);
    return out;
  }

  std::shared_ptr<CountingBackend> backend;
};

TEST(ExportFit, TheFitRule) {
  struct Case {
    int32_t w, h, box_w, box_h;
    bool enlarge;
    int32_t out_w, out_h;
  };
  // The smaller of the two ratios decides. For 4000 x 3000 in 1920 x 1080 they are 0.48 and 0.36,
  // so the result is 1440 x 1080. A photo that already fits keeps its size unless it may be
  // enlarged: 800 x 600 then grows by 1.8 to 1440 x 1080. Fractions are cut, as 1000 x 3000 in 100
  // x 100 shows with a width of 33.
  const Case cases[] = {
      {4000, 3000, 1920, 1080, false, 1440, 1080},
      {800, 600, 1920, 1080, false, 800, 600},
      {800, 600, 1920, 1080, true, 1440, 1080},
      {1920, 1080, 1920, 1080, false, 1920, 1080},
      {1920, 1080, 1920, 1080, true, 1920, 1080},
      {3000, 1000, 1500, 1500, false, 1500, 500},
      {1000, 3000, 100, 100, true, 33, 100},
      // 32 bits would overflow in h x W.
      {60000, 50000, 60000, 40000, false, 48000, 40000},
      {100000, 100000, 50000, 50000, false, 50000, 50000},
      // No area: no division.
      {0, 600, 1920, 1080, true, 0, 0},
      {800, 0, 1920, 1080, false, 0, 0},
      {-5, 600, 1920, 1080, false, 0, 0},
  };
  for (const Case& c : cases) {
    const auto size = ExportRenderJob::fit_size(c.w, c.h, c.box_w, c.box_h, c.enlarge);
    EXPECT_EQ(size, std::make_pair(c.out_w, c.out_h)) << c.w << "x" << c.h << " in " << c.box_w << "x" << c.box_h;
  }
}

TEST_F(ExportJob, OutputSizesByCanvasMode) {
  auto photo = make_bundle("photo", 800, 600);
  ASSERT_TRUE(photo);
  // A new bundle without a photo. Preparing a job for it must still succeed, with 1000 x 1000 as
  // the size in both modes that would ask the annotation.
  auto unreadable = DataBundle::create_new((dir / "empty").to_string(), false).value();
  struct Case {
    const char* what;
    std::shared_ptr<DataBundle> bundle;
    ImageExportSpec spec;
    std::pair<int32_t, int32_t> size;
  };
  const std::pair<int32_t, int32_t> suggested = photo->get_suggested_image_size();
  // The photo is 800 x 600. Mode 3 only shrinks: a 400 x 400 box halves it to 400 x 300, and a
  // larger box leaves it alone. Mode 4 also enlarges, to 1440 x 1080. An unknown mode does not
  // fail in prepare() but gives an output without area, which render() refuses later.
  const Case cases[] = {
      {"original", photo, custom(0, 1920, 1080), {800, 600}},
      {"suggested", photo, custom(1, 1920, 1080), suggested},
      {"custom", photo, custom(2, 333, 111), {333, 111}},
      {"customfit", photo, custom(3, 1920, 1080), {800, 600}},
      {"customfit smaller", photo, custom(3, 400, 400), {400, 300}},
      {"customfit-expand", photo, custom(4, 1920, 1080), {1440, 1080}},
      {"no such mode", photo, custom(5, 1920, 1080), {0, 0}},
      {"annotation unreadable, original", unreadable, custom(0, 1, 1), {1000, 1000}},
      {"annotation unreadable, suggested", unreadable, custom(1, 1, 1), {1000, 1000}},
  };
  for (const Case& c : cases) {
    ExportRenderJob job;
    ASSERT_TRUE(job.prepare(c.bundle, c.spec).ok());
    EXPECT_EQ(std::make_pair(job.get_spec().output_width, job.get_spec().output_height), c.size) << c.what;
    // Compares only the base part of the job's spec, which must equal the request. The computed
    // size goes into separate fields and does not overwrite the custom width and height.
    EXPECT_EQ(static_cast<const ImageExportSpec&>(job.get_spec()), c.spec) << c.what;
  }
}

TEST_F(ExportJob, TheTitleIsEvaluatedOnlyWhenShown) {
  auto photo = make_bundle("North wall", 64, 48);
  struct Case {
    bool show;
    const char* expression;
    std::string title;
  };
  // An unknown member: whatever the formatter makes of it.
  const std::string unknown = make_export_overlay_formatter(photo).format_or_error_message("{image.nosuch}");
  const Case cases[] = {{true, "{image.title}", "North wall"},
                        {true, "{image.nosuch}", unknown},
                        {false, "{image.title}", ""}};
  for (const Case& c : cases) {
    ImageExportSpec spec;
    spec.show_title = c.show;
    spec.text_overlay_expr = c.expression;
    ExportRenderJob job;
    ASSERT_TRUE(job.prepare(photo, spec).ok());
    EXPECT_EQ(job.get_spec().title, c.title) << c.expression;
  }
  ImageExportSpec spec;
  spec.show_title = true;
  spec.text_overlay_expr = "{image.nosuch}";
  ExportRenderJob job;
  ASSERT_TRUE(job.prepare(photo, spec).ok());
  // An expression that cannot be evaluated ends up as text in the title; it must not make the
  // export fail.
  VNResult<std::vector<uint8_t>> bytes = job.get_image_data(backend, nullptr);
  EXPECT_TRUE(bytes.ok());
}

TEST_F(ExportJob, AnExportIsStoredBesideItsSpecAndReused) {
  auto photo = photo_bundle("wall", 160, 120);
  ASSERT_TRUE(photo);
  ExportRenderJob job;
  ASSERT_TRUE(job.prepare(photo, custom(2, 96, 64)).ok());
  VNResult<std::vector<uint8_t>> first = job.get_image_data(backend, nullptr);
  ASSERT_TRUE(first.ok()) << first.get_error()->get_message();
  // One frame was drawn, and the surface made for it has been released again.
  EXPECT_EQ(backend->renders.load(), 1);
  EXPECT_EQ(backend->surfaces.load(), 0);
  EXPECT_TRUE(job.is_cached());

  const std::vector<std::string> files = export_files(photo);
  ASSERT_EQ(files.size(), 2u);
  const std::regex image_name("export-[A-Za-z0-9]{16}\\.jpg");
  ASSERT_TRUE(std::regex_match(files[0], image_name)) << files[0];
  EXPECT_EQ(files[1], files[0].substr(0, files[0].size() - 3) + "spec");
  const Path cache = photo->get_path() / DataBundle::kCacheFolderName;
  EXPECT_EQ(job.get_cached_render_path(), (cache / files[0]).to_string());
  // The caller gets the same bytes that were stored, so a later read from the cache cannot differ
  // from the first result.
  EXPECT_EQ(read_file(cache / files[0]).value(), first.value());

  // The ".spec" read as stored text and JSON, without the spec's own reader.
  VNResult<std::string> text = StoredTextCodec::decode(read_file(cache / files[1]).value());
  ASSERT_TRUE(text.ok());
  const nlohmann::json form = nlohmann::json::parse(text.value());
  EXPECT_EQ(form["mime"], "image/jpeg");
  EXPECT_EQ(form["outputSize-width"], 96);
  EXPECT_EQ(form["outputSize-height"], 64);
  EXPECT_EQ(form["canvasSizeMode"], "custom");
  // The colour is stored as the unsigned number 4294967295. Written as a signed 32-bit value it
  // would be -1 and fail here.
  EXPECT_EQ(form["background-color"], 0xFFFFFFFFu);

  // The photo's EXIF, with the new size, upright, and this program's name.
  const Ppm decoded = djpeg((cache / files[0]).to_string());
  ASSERT_EQ(decoded.width, 96);
  ASSERT_EQ(decoded.height, 64);
  // Drawn in the first pass on this (the GUI) thread: the photo, not the clear colour.
  const std::array<int, 3> middle = decoded.at(48, 40);
  EXPECT_GT(middle[1], 180);
  EXPECT_LT(middle[2], 90);
  EXPECT_LT(middle[0], 90);
  // The size as exiftool finds it (the EXIF writer leaves 256 and 257 out of
  // IFD0), then tags 274 and 305 of IFD0.
  const std::string tags = run("exiftool -s -s -s -n -ImageWidth -ImageHeight -IFD0:Orientation -IFD0:Software '" +
                               (cache / files[0]).to_string() + "'");
  EXPECT_EQ(tags, "96\n64\n1\nVindral\n");

  // An equal export, in a new job and after a new scan, reads the file.
  DataCache::get_instance().remove_subtree(Path());
  auto again = DataBundle::open(photo->get_path().to_string()).value();
  ExportRenderJob second;
  ASSERT_TRUE(second.prepare(again, custom(2, 96, 64)).ok());
  VNResult<std::vector<uint8_t>> reused = second.get_image_data(backend, nullptr);
  ASSERT_TRUE(reused.ok());
  EXPECT_EQ(reused.value(), first.value());
  // Still one render: the second job drew nothing, and the list of files is unchanged too.
  EXPECT_EQ(backend->renders.load(), 1);
  EXPECT_EQ(export_files(again), files);

  // Only the background colour changed: a new render.
  ImageExportSpec black = custom(2, 96, 64);
  black.background_color = 0xFF000000;
  ExportRenderJob third;
  ASSERT_TRUE(third.prepare(again, black).ok());
  ASSERT_TRUE(third.get_image_data(backend, nullptr).ok());
  EXPECT_EQ(backend->renders.load(), 2);
  // Two images and two records. The render with the other colour is stored beside the first and
  // does not replace it.
  EXPECT_EQ(export_files(again).size(), 4u);
}

TEST_F(ExportJob, ABrokenSpecAmongGoodOnesCostsNoFurtherFiles) {
  auto photo = photo_bundle("door", 80, 60);
  ASSERT_TRUE(photo);
  // Two good exports come first, which makes four files. The damaged record and its image then
  // raise that to six.
  for (int width : {40, 50}) {
    ExportRenderJob job;
    ASSERT_TRUE(job.prepare(photo, custom(2, width, 30)).ok());
    ASSERT_TRUE(job.get_image_data(backend, nullptr).ok());
  }
  const Path cache = photo->get_path() / DataBundle::kCacheFolderName;
  fs_write_text(cache / "export-0000000000000000.spec", "\x01garbage");
  fs_write_text(cache / "export-0000000000000000.jpg", "stale");
  const int renders = backend->renders.load();
  for (int round = 0; round < 2; ++round) {
    // Forces a new scan in each round, so the damaged record is met by a job that knows nothing of
    // the folder yet. The second round shows that the clean-up lasts and adds no files.
    DataCache::get_instance().remove_subtree(Path());
    auto fresh = DataBundle::open(photo->get_path().to_string()).value();
    for (int width : {40, 50}) {
      ExportRenderJob job;
      ASSERT_TRUE(job.prepare(fresh, custom(2, width, 30)).ok());
      ASSERT_TRUE(job.get_image_data(backend, nullptr).ok());
    }
    // Back to the two good pairs: the damaged record is gone, and the good ones were neither lost
    // nor stored twice.
    EXPECT_EQ(export_files(fresh).size(), 4u);
  }
  // Both sizes were served from their files in both rounds. One unreadable record must not make
  // the scan give up on the others.
  EXPECT_EQ(backend->renders.load(), renders);
  // The image beside the damaged record goes as well, since nothing else refers to it.
  EXPECT_FALSE(fs_exists(cache / "export-0000000000000000.jpg"));
}

TEST_F(ExportJob, ACachedImageDeletedBehindTheCachesBackIsRenderedAgain) {
  auto photo = make_bundle("roof", 64, 48);
  ExportRenderJob job;
  ASSERT_TRUE(job.prepare(photo, custom(2, 32, 24)).ok());
  ASSERT_TRUE(job.get_image_data(backend, nullptr).ok());
  const std::string old_path = job.get_cached_render_path();
  // Only the image goes; its record stays and still names it. The same job is then asked again, so
  // it cannot rely on having been cached a moment ago.
  ASSERT_TRUE(std::filesystem::remove(old_path));
  VNResult<std::vector<uint8_t>> again = job.get_image_data(backend, nullptr);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(backend->renders.load(), 2);
  // The new render is stored under a fresh random name and does not take over the old one.
  EXPECT_NE(job.get_cached_render_path(), old_path);
  EXPECT_TRUE(fs_exists(Path(job.get_cached_render_path())));
}

TEST_F(ExportJob, SupersamplingIsDroppedAbove2048) {
  auto photo = make_bundle("wide", 64, 16);
  struct Case {
    int32_t width, height;
    std::pair<int32_t, int32_t> drawn;
  };
  // The factor of 2 applies while both sides are at most 2048: 2048 x 16 is drawn at 4096 x 32.
  // One pixel more on either side, as in 2049 x 10 or 10 x 2049, and the frame is drawn at its
  // output size.
  const Case cases[] = {{2049, 10, {2049, 10}}, {2048, 16, {4096, 32}}, {10, 2049, {10, 2049}}, {64, 16, {128, 32}}};
  for (const Case& c : cases) {
    ExportRenderJob job;
    ASSERT_TRUE(job.prepare(photo, custom(2, c.width, c.height)).ok());
    ASSERT_TRUE(job.render(backend, false, nullptr).ok());
    EXPECT_EQ(backend->last_size, c.drawn) << c.width << "x" << c.height;
    // The factor is dropped for the drawing only. The spec keeps its 2, so the description of the
    // export does not depend on that decision.
    EXPECT_EQ(job.get_spec().supersampling_factor, 2);
  }
  EXPECT_TRUE(export_files(photo).empty());  // nothing stored without the flag
}

TEST_F(ExportJob, FailedStepsAreCannotRenderImage) {
  auto photo = make_bundle("Facade", 64, 48);
  // Each failure is wrapped in a VNError_CannotRenderImage that names the photo, and the reason
  // sits in its list of causes. An empty list would mean that the reason got lost.
  auto has_cause = [](const VNErrorPtr& error) { return error && !error->causes.empty(); };

  // No context: the surface is destroyed again, the cause kept.
  auto failing = std::make_shared<FailingBackend>();
  ExportRenderJob job;
  ASSERT_TRUE(job.prepare(photo, custom(2, 32, 24)).ok());
  VNResult<std::vector<uint8_t>> r = job.get_image_data(failing, nullptr);
  ASSERT_FALSE(r.ok());
  auto error = std::dynamic_pointer_cast<const VNError_CannotRenderImage>(r.get_error());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->get_name(), "Facade");
  EXPECT_TRUE(has_cause(r.get_error()));
  EXPECT_EQ(failing->created, 1);
  // The surface must be destroyed even though no context could be made for it, so the two counts
  // match.
  EXPECT_EQ(failing->destroyed, 1);

  // An output without area is refused before any GL work.
  ExportRenderJob empty;
  // prepare() accepts a width of zero, and the refusal comes from render(). The backend's count
  // staying at 1 shows that no second surface was made.
  ASSERT_TRUE(empty.prepare(photo, custom(2, 0, 24)).ok());
  r = empty.render(failing, true, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<const VNError_CannotRenderImage>(r.get_error()), nullptr);
  EXPECT_EQ(failing->created, 1);

  // The photo does not read: the opening's error, though the opening ran
  // beside the GL set-up.
  auto unreadable = make_bundle("Unreadable", 64, 48);
  // Counts the files overwritten, because the case would test nothing if the bundle held no
  // ".jpg". Exactly one is expected.
  int spoilt = 0;
  for (const auto& e : std::filesystem::directory_iterator(unreadable->get_path().to_string()))
    if (e.path().extension() == ".jpg") {
      fs_write_text(Path(e.path().string()), "no picture");
      ++spoilt;
    }
  ASSERT_EQ(spoilt, 1);
  ExportRenderJob broken;
  ASSERT_TRUE(broken.prepare(unreadable, custom(2, 32, 24)).ok());
  // The backend is a working one here, so the photo is the only thing that can fail.
  r = broken.render(backend, false, nullptr);
  error = std::dynamic_pointer_cast<const VNError_CannotRenderImage>(r.get_error());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->get_name(), "Unreadable");
  EXPECT_TRUE(has_cause(r.get_error()));

  // The cache folder cannot be made: a file stands in its place.
  auto blocked = make_bundle("blocked", 64, 48);
  const Path cache = blocked->get_path() / DataBundle::kCacheFolderName;
  // The folder may already exist, so it is removed before a plain file takes its name. No
  // directory can then be made at that path, and storing the render fails.
  std::filesystem::remove_all(cache.to_string());
  fs_write_text(cache, "in the way");
  ExportRenderJob stored;
  ASSERT_TRUE(stored.prepare(blocked, custom(2, 32, 24)).ok());
  r = stored.get_image_data(backend, nullptr);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(std::dynamic_pointer_cast<const VNError_CannotRenderImage>(r.get_error()), nullptr);
  EXPECT_TRUE(has_cause(r.get_error()));
  // A render that could not be stored must not be reported as cached, or a later call would look
  // for a file that is not there.
  EXPECT_FALSE(stored.is_cached());
}

// Sizes no framebuffer or allocation could hold fail before anything is
// drawn, with the refused resolution; sizes at the limits still render.
TEST_F(ExportJob, OutputsTooLargeForTheGlFailBeforeDrawing) {
  auto photo = make_bundle("Huge", 64, 48);
  struct Case {
    const char* what;
    int32_t width, height, max_side;
    bool refused;
    int surfaces_made;
  };
  // A limit on the sides is checked after the surface is made, hence one surface in the first two
  // cases. The limit on the area needs none: 16385 x 16384 is 268451840 pixels, just over 2^28 =
  // 268435456. The 64 x 64 case must render although supersampling would double its sides to 128,
  // so a doubled size beyond the limit is no reason to refuse.
  const Case cases[] = {
      {"a side beyond the framebuffer", 65, 16, 64, true, 1},
      {"the other side beyond it", 16, 65, 64, true, 1},
      {"both sides at the framebuffer's", 64, 64, 64, false, 1},
      {"beyond 2^28 pixels: no surface at all", 16385, 16384, 65000, true, 0},
      {"the full 65000 square", 65000, 65000, 65000, true, 0},
  };
  for (const Case& c : cases) {
    auto limited = std::make_shared<LimitedBackend>(c.max_side);
    ExportRenderJob job;
    ASSERT_TRUE(job.prepare(photo, custom(2, c.width, c.height)).ok());
    VNResult<std::vector<uint8_t>> r = job.render(limited, false, nullptr);
    EXPECT_EQ(limited->created, c.surfaces_made) << c.what;
    // Whether the job was refused or drawn, no surface may be left over.
    EXPECT_EQ(limited->surfaces, 0) << c.what;
    if (!c.refused) {
      EXPECT_TRUE(r.ok()) << c.what;
      continue;
    }
    // The refusal has to come before the first frame, not from a frame that failed.
    EXPECT_EQ(limited->renders, 0) << c.what;
    ASSERT_FALSE(r.ok()) << c.what;
    auto error = std::dynamic_pointer_cast<const VNError_CannotRenderImage>(r.get_error());
    ASSERT_NE(error, nullptr) << c.what;
    EXPECT_EQ(error->get_name(), "Huge");
    ASSERT_EQ(error->causes.size(), 1u) << c.what;
    auto cause = std::dynamic_pointer_cast<const VNError_OpenGL_CannotAllocateRenderingSurface>(error->causes[0]);
    ASSERT_NE(cause, nullptr) << c.what;
    // The error names the output size that was asked for, not a size multiplied for supersampling.
    EXPECT_EQ(cause->get_resolution(), std::to_string(c.width) + " x " + std::to_string(c.height));
  }
}

// The context reports its largest framebuffer once it is made.
TEST_F(ExportJob, TheContextReportsItsLargestFramebuffer) {
  auto photo = make_bundle("Small", 64, 48);
  // Before a context exists there is nothing to ask, and the answer is 0. Code that reads the
  // limit too early must not take this for a real one.
  EXPECT_EQ(backend->get_max_renderbuffer_size(), 0);
  ExportRenderJob job;
  ASSERT_TRUE(job.prepare(photo, custom(2, 32, 24)).ok());
  ASSERT_TRUE(job.render(backend, false, nullptr).ok());
  // Only a lower bound, since the true value depends on the driver.
  EXPECT_GE(backend->get_max_renderbuffer_size(), 2048);
}

// Draws index 0 every time: every random name is "aaaa...".
class FixedNames : public RandomGenerator {
 public:
  FixedNames() : RandomGenerator(1) {}
  // The lower end of the range is a valid draw whatever the range is. The seed given to the base
  // class has no effect on it.
  int uniform_int(int lo, int) override { return lo; }
};

TEST_F(ExportJob, AFailedSpecStoreLeavesNoImageBehind) {
  auto photo = make_bundle("kept", 64, 48);
  // Makes the cache folder now, because the directory that blocks the record is created inside it
  // before the job runs.
  ASSERT_TRUE(photo->get_cache_directory().ok());
  const Path cache = photo->get_path() / DataBundle::kCacheFolderName;
  // The name source is shared by the whole process, so the previous one is kept and put back right
  // after the render, ahead of the checks.
  auto previous = RandomGenerator::set_names(std::make_shared<FixedNames>());
  // The image can be written, its ".spec" cannot: a directory has its name.
  fs_mkdir(cache / "export-aaaaaaaaaaaaaaaa.spec");
  ExportRenderJob job;
  ASSERT_TRUE(job.prepare(photo, custom(2, 32, 24)).ok());
  // The flag asks for the render to be stored. With the fixed names the image and its record both
  // get sixteen times "a", so the record runs into the directory.
  VNResult<std::vector<uint8_t>> r = job.render(backend, true, nullptr);
  RandomGenerator::set_names(previous);
  EXPECT_NE(std::dynamic_pointer_cast<const VNError_CannotRenderImage>(r.get_error()), nullptr);
  // The image was written before its record failed, yet the job must not count as cached with half
  // of the pair.
  EXPECT_FALSE(job.is_cached());
  // No record would ever name the image: it is gone with the failure.
  EXPECT_FALSE(fs_exists(cache / "export-aaaaaaaaaaaaaaaa.jpg"));
}

}  // namespace ExportRenderJobTest
