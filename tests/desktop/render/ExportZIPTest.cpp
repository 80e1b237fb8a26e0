// ZIP exports of real bundles rendered on Mesa's off-screen context, read
// back by unzip, zipinfo, Python's zipfile, qpdf and pdfinfo.

#include "render/archive/ExportZIP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "RenderFixtures.h"
#include "base/files/FileIO.h"
#include "base/platform/AppDirectories.h"
#include "desktop/graphics/FontProvider_Qt.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "editcore/document/VNMFile.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "library/export/VNError_CannotCreateZIPFile.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/CachedRenderSpec.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/StringSortingPredicate.h"
#include "library/support/TestImageLibrary.h"
#include "render/background/RenderSpec.h"
#include "render/report/NativePdfWriter.h"
#include "support/FsScratch.h"
#include "support/TemporaryOnlyDirectories.h"

namespace ExportZIPTest {

// Compares plain byte values, so the order given to export_zip does not depend on the locale: "Z"
// comes before "a". The search in contains is case-sensitive for the same reason.
class ZipByteOrder : public StringSortingPredicate {
 public:
  bool less(const std::string& a, const std::string& b) override { return a < b; }
  bool contains(const std::string& text, const std::string& part) override {
    return text.find(part) != std::string::npos;
  }
};

// Records what the exporter reports and doubles as the cancel switch. The tests read the records
// only after the export has returned.
struct ZipProgress : ZipExportListener {
  void on_progress(int32_t done, int32_t total, int32_t pdf, int32_t pdf_total, int32_t phase) override {
    // The index is the argument's position, so element 4 of a record is the phase. The tests
    // compare whole records or pick that element.
    calls.push_back({done, total, pdf, pdf_total, phase});
  }
  // is_cancelled looks at the last share stored here, so a cancel cannot start before the first
  // report. With cancel_at_share at 0.0 the first report already triggers it; with 1.0 only a
  // report of the full share does.
  void on_writing(double share) override { shares.push_back(share); }
  // Cancels once the writing has been told this share (negative: never).
  bool is_cancelled() override { return cancel_at_share >= 0 && !shares.empty() && shares.back() >= cancel_at_share; }
  std::vector<std::vector<int32_t>> calls;
  std::vector<double> shares;
  double cancel_at_share = -1;
};

// The entry names of archive in their order ("/" ends directories), read by Python's zipfile.
std::vector<std::string> zip_names(const Path& archive) {
  // testzip reads every entry and compares its checksum. Standard error is folded into the output,
  // so a Python failure comes back as lines of text and the caller's comparison of names fails
  // with the reason in view. The path stands in single quotes and must not contain one itself.
  const std::string out = run("python3 -c 'import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                              "assert z.testzip() is None\nfor n in z.namelist(): print(n)' '" +
                              archive.to_string() + "' 2>&1");
  std::vector<std::string> names;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  return names;
}

class ZipExport : public LibraryTest {
 protected:
  // The base fixture is set up first. Then the process-wide font provider, render factory and
  // directories are replaced, and each of them has to be undone in TearDown.
  void SetUp() override {
    LibraryTest::SetUp();
    FontProvider::set_instance(std::make_shared<FontProvider_Qt>());
    RenderSpec::install_as_default();
    // The exporter gets a temporary folder of its own, so that a test can list it afterwards and
    // see whether anything was left behind.
    fs_mkdir(temp.path() / "tmp", 0700);
    directories = std::make_unique<TemporaryOnlyDirectories>((temp.path() / "tmp").to_string());
    // The old instance is fetched before the new one is set, otherwise there would be nothing to
    // restore. Only a raw pointer is handed over, so the fixture's directories object has to live
    // until TearDown has swapped it out.
    previous = AppDirectories::get_instance();
    AppDirectories::set_instance(directories.get());
    backend = std::make_shared<OpenGLBackend_Qt>();
    writer.font_dir = VINDRAL_ROBOTO_DIR;
    writer.regular_font_name = "Roboto-Regular.ttf";
    writer.bold_font_name = "Roboto-Bold.ttf";
  }
  // Runs before the fixture's members are destroyed, so the global pointer to directories is gone
  // before the object is. The base comes last, mirroring SetUp.
  void TearDown() override {
    AppDirectories::set_instance(previous);
    CachedRenderSpec::set_default_factory(nullptr);
    FontProvider::set_instance(nullptr);
    LibraryTest::TearDown();
  }
  // Small renders, all switches off but the renders.
  static ZipExportOptions small_options() {
    ZipExportOptions options;
    options.annotated_image_spec.canvas_size_mode = static_cast<int32_t>(CanvasSizeMode::CustomFit);
    options.annotated_image_spec.custom_canvas_width = 64;
    options.annotated_image_spec.custom_canvas_height = 48;
    options.pdf_settings.image_dpi = 20;
    return options;
  }
  // path is relative to the library folder and independent of title. A failure is recorded and
  // gives null: gtest's ASSERT macros cannot be used in a function that returns a value.
  std::shared_ptr<ProjectFolder> folder(const std::string& path, const std::string& title) {
    auto made = ProjectFolder::create(dir / path, title);
    EXPECT_TRUE(made.ok());
    return made.ok() ? made.value() : nullptr;
  }
  // A bundle with a text box holding an audio note and a detail image.
  std::shared_ptr<DataBundle> bundle_with_extras(const std::string& name, const std::string& folder) {
    std::shared_ptr<DataBundle> bundle = make_bundle(name, 80, 60, folder);
    if (!bundle) return nullptr;
    // The tests look only for the entry's name in the archive, so three bytes of text will do as a
    // recording.
    fs_write_text(bundle->get_path() / "audio-1.m4a", "m4a");
    write_photo(bundle->get_path() / "detail-1.jpg", 16, 12);
    GText text;
    FileVersionInfo version;
    // The box starts from what GText writes itself, so it has the fields of a real text box, and
    // the two attachments are added on top. Their file names must match the files written above.
    nlohmann::json box = text.writeJson(version, 0xffffffffu);
    box["audio-recording"] = {{"recording-filename", "audio-1.m4a"}, {"recording-duration-msecs", 500}};
    box["detail-image"] = {{"image-filename", "detail-1.jpg"}, {"image-width", 16}, {"image-height", 12}};
    // The elements are replaced, not extended: the bundle ends up with exactly this one box. The
    // document is edited directly, so the file is marked as modified by hand before it is written.
    bundle->update_vnm_file([&](VNMFile& f) {
      f.document()["elements"] = nlohmann::json::array({box});
      f.mark_modified();
    });
    EXPECT_EQ(bundle->write_vnm_file(), nullptr);
    return bundle;
  }
  // Runs both halves of an export: export_zip prepares the content, write_zip_file puts the
  // archive at target. The second half is skipped when the first fails, and the first error is
  // returned, null meaning success.
  VNErrorPtr run_export(ExportZIP& exporter, const Path& target) {
    exporter.set_output_file(target);
    VNErrorPtr error = exporter.export_zip(backend, writer, &order).get_error();
    if (!error) error = exporter.write_zip_file(target).get_error();
    return error;
  }

  // out holds nothing but the archives, apart from the library and the temporary folder, so
  // listing it shows any partial file left beside the target.
  FsScratchDir temp, out;
  std::unique_ptr<TemporaryOnlyDirectories> directories;
  AppDirectories* previous = nullptr;
  // Held by the base type so that a test can put in another back end; run_export reads the member
  // at the time of the call.
  std::shared_ptr<OpenGLBackend> backend;
  NativePdfWriter writer;
  ZipByteOrder order;
};

TEST_F(ZipExport, AllSwitchesGiveTheFolderTreeThenTheReportAndTheArchive) {
  auto site = folder("Site_A", "Site A");
  auto wall = bundle_with_extras("Wall", "Site_A");
  auto wall2 = make_bundle("Wall2", 80, 60, "Site_A");
  // Only the title changes, the folder stays Wall2. Two bundles now share a title at one level,
  // which forces the exporter to number one of them.
  ASSERT_EQ(wall2->set_title("Wall"), nullptr);
  auto roof = folder("Site_A/Roof", "Roof");
  ASSERT_NE(make_bundle("Ridge", 60, 80, "Site_A/Roof"), nullptr);
  ExportZIP exporter;
  // Only the top folder is selected; its bundles and the subfolder Roof come in through it.
  ASSERT_EQ(exporter.selection.list_entities_for_export(site), nullptr);
  exporter.options = small_options();
  for (bool* on : {&exporter.options.include_original_images, &exporter.options.include_pdf_file,
                   &exporter.options.include_vnf_file, &exporter.options.include_detail_images,
                   &exporter.options.include_audio_notes})
    *on = true;
  ZipProgress progress;
  exporter.listener = &progress;
  const Path target = out / "site.zip";
  const VNErrorPtr error = run_export(exporter, target);
  ASSERT_EQ(error, nullptr) << error->get_full_message();

  // The level's order is the listing's.
  std::vector<std::string> expected{"Site_A/"};
  // The first "Wall" listed keeps the plain name, the second becomes "Wall-2". The extras are tied
  // to the bundle and not to the position: if wall is listed second, its folder is
  // "Site_A/Wall-2-extra/".
  bool first_wall = true;
  for (const ExportImagesSetNode& node : exporter.selection.get_nodes().front().children) {
    if (node.entity->get_title() == "Wall") {
      const std::string n = first_wall ? "Site_A/Wall" : "Site_A/Wall-2";
      first_wall = false;
      expected.push_back(n + "-original.jpg");
      expected.push_back(n + ".jpg");
      if (node.entity == wall) {
        expected.push_back(n + "-extra/");
        expected.push_back(n + "-extra/audio-1.m4a");
        expected.push_back(n + "-extra/detail-1.jpg");
      }
    } else {
      expected.insert(expected.end(),
                      {"Site_A/Roof/", "Site_A/Roof/Ridge-original.jpg", "Site_A/Roof/Ridge.jpg"});
    }
  }
  expected.push_back("Site_A.pdf");
  expected.push_back("Site_A.vnf");
  EXPECT_EQ(zip_names(target), expected);
  EXPECT_NE(run("unzip -tq '" + target.to_string() + "' && echo ok"), "");

  // Unpacked into an empty folder, everything stays inside it.
  FsScratchDir unpacked;
  // Unpacking happens one level down, so an entry that climbed out by one level would turn up
  // beside "inside" in the listing below.
  fs_mkdir(unpacked / "inside");
  run("cd '" + (unpacked / "inside").to_string() + "' && unzip -q '" + target.to_string() + "'");
  EXPECT_EQ(fs_names(unpacked.path()), std::vector<std::string>{"inside"});
  const std::string pdf = (unpacked / "inside" / "Site_A.pdf").to_string();
  // The word is printed only if qpdf exits with 0, so a file that merely draws warnings fails here
  // too.
  EXPECT_NE(run("qpdf --check '" + pdf + "' && echo checked").find("checked"), std::string::npos);
  EXPECT_NE(run("pdfinfo '" + pdf + "'").find("Pages:"), std::string::npos);
  EXPECT_NE(run("unzip -tq '" + (unpacked / "inside" / "Site_A.vnf").to_string() + "' && echo ok"), "");
  EXPECT_EQ(exporter.missing_originals, std::vector<std::string>{});
  // No temporary of the export is left.
  EXPECT_EQ(fs_names(temp.path() / "tmp"), std::vector<std::string>{});
  EXPECT_EQ(fs_names(out.path()), std::vector<std::string>{"site.zip"});
  // The image pass, the report, then the end of the report's step.
  ASSERT_FALSE(progress.calls.empty());
  // The arguments are done, total, pdf, pdf_total and phase: one of three images (Wall, Wall2,
  // Ridge) is finished, the report has not begun and the phase is 0.
  EXPECT_EQ(progress.calls[0], (std::vector<int32_t>{1, 3, 0, 3, 0}));
  EXPECT_EQ(progress.calls.back(), (std::vector<int32_t>{3, 3, exporter.pdf_progress, 3, 2}));
}

TEST_F(ZipExport, NamesAtOneLevel) {
  struct Case {
    const char* what;
    std::vector<std::string> titles;  // of images at the top, in listing order
    bool originals;
    std::vector<std::string> expected;  // when every listing order gives the same names
  };
  // A slash or colon becomes "_", so "a/b" gives "a_b.jpg". The names "." and ".." have their dots
  // replaced, while "..." is kept and gives "....jpg" with the extension. The second case has no
  // fixed list because its result depends on the listing order.
  const Case cases[] = {
      {"hostile titles", {"a/b", "c:d", "..", ".", "..."}, false,
       {"a_b.jpg", "c_d.jpg", "__.jpg", "_.jpg", "....jpg"}},
      {"a title beside its own original's name", {"X", "X-original"}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cache is shared by the whole process and the library root changes with each case, so
    // bundles of the case before must not linger in it.
    DataCache::get_instance().remove_subtree(Path());
    FsScratchDir library;
    TestImageLibrary::install().set_root(library.path());
    ExportZIP exporter;
    int k = 0;
    for (const std::string& title : c.titles) {
      const Path photo = library / ("p" + std::to_string(k) + ".jpg");
      write_photo(photo, 40, 30);
      CreateDataBundleLogic logic;
      logic.mode = CreateDataBundleLogic::at_path;
      // The bundle folders are b0, b1 and so on, which leaves the titles alone to decide the entry
      // names. The counter moves on here, after the photo's path has used the same number.
      logic.target_path = (library / ("b" + std::to_string(k++))).to_string();
      auto made = logic.import_image_file(photo.to_string(), title);
      ASSERT_TRUE(made.ok());
      // Each call adds to the selection, so the images all end up side by side at the top level.
      ASSERT_EQ(exporter.selection.list_entities_for_export(made.value()), nullptr);
    }
    exporter.options = small_options();
    exporter.options.include_original_images = c.originals;
    const Path target = out / "names.zip";
    const VNErrorPtr error = run_export(exporter, target);
    ASSERT_EQ(error, nullptr) << error->get_full_message();
    std::vector<std::string> names = zip_names(target);
    if (!c.expected.empty()) {
      std::sort(names.begin(), names.end());
      std::vector<std::string> expected = c.expected;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(names, expected);
    } else {
      // Whichever comes first keeps its name; the other is numbered on.
      const bool x_first = exporter.selection.get_nodes().front().entity->get_title() == "X";
      const std::vector<std::string> expected =
          x_first ? std::vector<std::string>{"X-original.jpg", "X.jpg", "X-original-2-original.jpg",
                                             "X-original-2.jpg"}
                  : std::vector<std::string>{"X-original-original.jpg", "X-original.jpg", "X-2-original.jpg",
                                             "X-2.jpg"};
      EXPECT_EQ(names, expected);
    }
  }
}

TEST_F(ZipExport, EdgeCasesOfTheSelection) {
  auto top = folder("Top", "Top");
  auto only_sub = folder("Top/Only", "Only");
  auto inner = folder("Top/Only/Inner", "Inner");
  // Shares its title with the image made directly in Top below. Numbering works per folder, so
  // neither of them gets a suffix.
  auto image = make_bundle("Img", 40, 30, "Top/Only/Inner");
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::at_path;
  logic.target_path = (dir / "Top" / "Canvas").to_string();
  auto canvas = logic.create_canvas("Canvas");
  ASSERT_TRUE(canvas.ok());
  auto same_title = make_bundle("Img", 40, 30, "Top");
  ASSERT_NE(same_title, nullptr);
  ExportZIP exporter;
  ASSERT_EQ(exporter.selection.list_entities_for_export(top), nullptr);
  exporter.options = small_options();
  exporter.options.include_original_images = true;
  exporter.options.include_audio_notes = true;  // none there: no "extra" directory
  const Path target = out / "edge.zip";
  ASSERT_EQ(run_export(exporter, target), nullptr);
  std::vector<std::string> names = zip_names(target);
  std::sort(names.begin(), names.end());
  // The folder with only a subfolder has its entry; the canvas gives no
  // original; the same title in another folder keeps its name.
  EXPECT_EQ(names, (std::vector<std::string>{"Top/", "Top/Canvas.jpg", "Top/Img-original.jpg", "Top/Img.jpg",
                                             "Top/Only/", "Top/Only/Inner/", "Top/Only/Inner/Img-original.jpg",
                                             "Top/Only/Inner/Img.jpg"}));
}

// Every case writes over an existing target. A failure must leave the old content untouched, a
// success must replace it, and neither may leave other files behind.
TEST_F(ZipExport, FailuresAndMissingOriginals) {
  auto site = folder("Site", "Site");
  auto wall = make_bundle("Wall", 40, 30, "Site");
  ASSERT_NE(wall, nullptr);
  struct Case {
    const char* what;
    // Besides the exporter, a case may change the fixture's backend and writer, which is why the
    // loop sets both again before each call.
    std::function<void(ExportZIP&)> arrange;
    // The kinds of the error and its causes, outermost first. Only this many are compared, so
    // deeper causes may differ.
    std::vector<std::string> chain;  // empty: success
    std::vector<std::string> names;
    std::vector<std::string> missing;
    double cancel_at_share = -1;  // the writing's share at which the listener cancels; negative: never
  };
  const Case cases[] = {
      {"an empty selection writes nothing", [](ExportZIP&) {},
       {"CannotCreateZIPFile", "Export_NoImagesToWrite"}, {}, {}},
      {"an empty selection with a report", [](ExportZIP& e) { e.options.include_pdf_file = true; },
       {"CannotCreateZIPFile", "CannotGeneratePdf"}, {}, {}},
      {"only the folder archive",
       [&](ExportZIP& e) {
         EXPECT_EQ(e.selection.list_entities_for_export(site), nullptr);
         // With the renders off there is no image pass, which the check on the progress calls at
         // the end of the loop relies on.
         e.options.include_annotated_images = false;
         e.options.include_vnf_file = true;
       },
       {}, {"Site.vnf"}, {}},
      {"a render that fails",
       [&](ExportZIP& e) {
         EXPECT_EQ(e.selection.list_entities_for_export(site), nullptr);
         // This case stands before those that render Wall with a working back end; a render left
         // in the cache could otherwise be used and the failing back end never be reached.
         backend = std::make_shared<FailingBackend>();
       },
       {"CannotCreateZIPFile"}, {}, {}},
      {"a report that fails",
       [&](ExportZIP& e) {
         EXPECT_EQ(e.selection.list_entities_for_export(site), nullptr);
         e.options.include_pdf_file = true;
         // The folder is never created, so the fonts cannot be loaded, and the later listing of
         // out still shows the target alone.
         writer.font_dir = (out / "no-fonts").to_string();
       },
       {"CannotCreateZIPFile", "CannotGeneratePdf"}, {}, {}},
      {"cancelled as the archive is written",
       [&](ExportZIP& e) {
         EXPECT_EQ(e.selection.list_entities_for_export(site), nullptr);
         e.options.include_original_images = true;
         e.options.include_vnf_file = true;
       },
       {"CannotCreateZIPFile", "Export_Cancelled"}, {}, {}, 0.0},
      {"cancelled with the archive whole, before it is in place",
       [&](ExportZIP& e) {
         EXPECT_EQ(e.selection.list_entities_for_export(site), nullptr);
         e.options.include_original_images = true;
       },
       {"CannotCreateZIPFile", "Export_Cancelled"}, {}, {}, 1.0},
      {"an unreadable photo keeps the render",
       [&](ExportZIP& e) {
         EXPECT_EQ(e.selection.list_entities_for_export(site), nullptr);
         e.options.include_original_images = true;
         // A render in the cache first, then the photo goes.
         ExportZIP warm;
         // The options are the same apart from the originals, so the cached render fits the export
         // that follows. Only export_zip is called on this exporter, which leaves the target
         // alone.
         warm.options = e.options;
         warm.options.include_original_images = false;
         EXPECT_EQ(warm.selection.list_entities_for_export(site), nullptr);
         EXPECT_FALSE(warm.export_zip(backend, writer, &order).get_error());
         // The photo is gone for good and the bundle is shared by all cases, so this case has to
         // stay last.
         for (const std::string& f : wall->list_files(1))
           if (f.find(".jpg") != std::string::npos) std::filesystem::remove((wall->get_path() / f).to_string());
       },
       {}, {"Site/", "Site/Wall.jpg"}, {"Wall"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    backend = std::make_shared<OpenGLBackend_Qt>();
    writer.font_dir = VINDRAL_ROBOTO_DIR;
    ExportZIP exporter;
    exporter.options = small_options();
    c.arrange(exporter);
    const Path target = out / "f.zip";
    // The known content shows afterwards whether the target was touched.
    fs_write_text(target, "old");
    ZipProgress progress;
    progress.cancel_at_share = c.cancel_at_share;
    exporter.listener = &progress;
    VNErrorPtr error = run_export(exporter, target);
    if (c.cancel_at_share >= 0) {
      // Stopped once the share was reached: nothing more was written.
      ASSERT_FALSE(progress.shares.empty());
      EXPECT_EQ(progress.shares.back(), c.cancel_at_share);
      // The last share alone would not show a higher one reported earlier; the maximum rules that
      // out. Exact comparison is fine because 0.0 and 1.0 are represented exactly.
      EXPECT_EQ(*std::max_element(progress.shares.begin(), progress.shares.end()), c.cancel_at_share);
    } else if (c.chain.empty()) {
      // The writing is followed to its end.
      ASSERT_FALSE(progress.shares.empty());
      EXPECT_EQ(progress.shares.back(), 1.0);
    }
    if (c.chain.empty()) {
      ASSERT_EQ(error, nullptr) << error->get_full_message();
      EXPECT_EQ(zip_names(target), c.names);
      EXPECT_EQ(exporter.missing_originals, c.missing);
    } else {
      ASSERT_NE(error, nullptr);
      std::vector<std::string> chain = fs_chain_kinds(error);
      // Cuts the chain to the expected length and never lengthens it: a chain that is too short
      // stays short and fails the comparison.
      chain.resize(std::min(chain.size(), c.chain.size()));
      EXPECT_EQ(chain, c.chain);
      EXPECT_EQ(error->causes.size(), 1u);
      EXPECT_EQ(fs_read_text(target), "old");
    }
    EXPECT_EQ(fs_names(out.path()), std::vector<std::string>{"f.zip"});
    EXPECT_EQ(fs_names(temp.path() / "tmp"), std::vector<std::string>{});
    if (std::string(c.what) == "only the folder archive") {
      // Without images or a report a single call remains, and it carries phase 2.
      ASSERT_EQ(progress.calls.size(), 1u);
      EXPECT_EQ(progress.calls[0][4], 2);
    }
  }
}

// Counts through subfolders and leaves the folders themselves out: A in S and B in S/T make 2. An
// empty list gives 0.
TEST_F(ZipExport, CountImages) {
  auto site = folder("S", "S");
  make_bundle("A", 20, 20, "S");
  folder("S/T", "T");
  make_bundle("B", 20, 20, "S/T");
  ExportImagesSet set;
  ASSERT_EQ(set.list_entities_for_export(site), nullptr);
  EXPECT_EQ(ExportZIP::count_images(set.get_nodes()), 2);
  EXPECT_EQ(ExportZIP::count_images({}), 0);
}

}  // namespace ExportZIPTest
