// Image upload tasks through the background runner with the real image
// syncer, rendered by ExportRenderJob on the task's own OpenGLBackend_Qt
// (Mesa's llvmpipe on the X display), to the real Apache: every image opens
// in independent readers with the export size and the photo's EXIF, and a
// second run sends nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include <QImage>

#include "cloud/imagesync/ImageSyncer.h"
#include "cloud/support/RecordingSyncerListener.h"
#include "cloud/support/SyncLibrary.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/support/TestRemoteStorageFactory.h"
#include "cloud/support/WebDAVTestCase.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerBackgroundProcess.h"
#include "cloud/sync/SyncerInterfaces.h"
#include "cloud/sync/SyncerTask.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "desktop/graphics/FontProvider_Qt.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/CachedRenderSpec.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "media/exif/Exif.h"
#include "media/exif/ExifHeader.h"
#include "render/background/RenderSpec.h"
#include "support/QtSpin.h"

namespace ImageUploadRenderTest {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The standard output of a shell command.
std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// The entities whose upload failed, as the runner passes them on.
class EntityErrors : public SyncerCallbacks {
 public:
  void on_sync_error(std::string, Path path, SyncAction, std::shared_ptr<const VNError>) override {
    std::lock_guard<std::mutex> lock(mutex);
    paths.push_back(path.to_string());
  }
  Lines get() {
    std::lock_guard<std::mutex> lock(mutex);
    return paths;
  }
  std::mutex mutex;
  Lines paths;
};

class ImageUploadRender : public WebDAVTestCase {
 public:
  void SetUp() override {
    WebDAVTestCase::SetUp();
    FontProvider::set_instance(std::make_shared<FontProvider_Qt>());
    RenderSpec::install_as_default();
    ASSERT_EQ(server.request("MKCOL", in_folder("images/")), 201);
    library = std::make_unique<SyncLibrary>();
    SyncStateDatabase::init();
    set_image_syncer(syncer);
    token = process().get_access_token();
    ASSERT_TRUE(token);
    process().add_callbacks(&listener);
    process().add_callbacks(&errors);
  }
  void TearDown() override {
    spin_until([] { return !process().is_busy(); }, 10000);
    process().remove_callbacks(&listener);
    process().remove_callbacks(&errors);
    token.reset();
    set_image_syncer(nullptr);
    library.reset();
    SyncStateDatabase::clear_registry();
    CachedRenderSpec::set_default_factory(nullptr);
    FontProvider::set_instance(nullptr);
    WebDAVTestCase::TearDown();
  }
  static SyncerBackgroundProcess& process() { return SyncerBackgroundProcess::get_instance(); }

  // An image-upload task to the test's folder, with its own renderer, as the program's launcher makes it.
  std::shared_ptr<SyncerTask> task() {
    auto t = std::make_shared<SyncerTask>();
    t->sync_module = SyncModule::ImageUpload;
    t->operation = SyncerTaskOperation::Sync;
    t->server_type = CloudServerType::WebDAV;
    auto o = std::make_shared<SyncerServerOptions_WebDAV>();
    o->server_url = server.url();
    o->username = server.user();
    o->password = server.password();
    o->data_directory = in_folder("images");
    t->server_options = o;
    t->rendering_backend = std::make_shared<OpenGLBackend_Qt>();
    return t;
  }
  // Runs one task on the worker while this (the GUI) thread serves the renderer's surfaces.
  Lines run(const std::shared_ptr<SyncerTask>& t) {
    const size_t before = listener.lines().size();
    process().add_sync_task(token, t);
    EXPECT_TRUE(spin_until([&] {
      const Lines lines = listener.lines();
      return std::count(lines.begin() + static_cast<long>(before), lines.end(), "ended") > 0;
    }, 120000));
    const Lines lines = listener.lines();
    return Lines(lines.begin() + static_cast<long>(before), lines.end());
  }
  // A width x height photo with a described EXIF block, imported into folder as title.
  void import_photo(const std::shared_ptr<ProjectFolder>& folder, const std::string& title, int width, int height) {
    const Path plain = Path(sandbox.home().to_string()) / (title + "-plain.jpg");
    const Path photo = Path(sandbox.home().to_string()) / (title + ".jpg");
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(QString::fromStdString(plain.to_string()), "JPEG", 95));
    Exif exif;
    exif.get_header()->set_image_description("Nordwand " + title);
    exif.get_header()->set_image_size(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    ASSERT_TRUE(exif.embed_into_jpeg_file(plain, photo).ok());
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = folder;
    auto made = logic.import_image_file(photo.to_string(), title);
    ASSERT_TRUE(made.ok()) << made.get_error()->get_full_message();
  }
  int count_puts() {
    int puts = 0;
    for (const std::string& line : requests())
      if (line.rfind("PUT ", 0) == 0) ++puts;
    return puts;
  }

  std::unique_ptr<SyncLibrary> library;
  std::shared_ptr<ImageSyncer> syncer = std::make_shared<ImageSyncer>();
  TestRemoteStorageFactory factory;
  RecordingSyncerListener listener;
  EntityErrors errors;
  std::shared_ptr<SyncerBackgroundProcess::AccessToken> token;
};

TEST_F(ImageUploadRender, ImagesOpenInIndependentReadersAndASecondRunSendsNothing) {
  std::shared_ptr<ProjectFolder> site = library->make_folder("Site 1", "Site 1");
  import_photo(site, "Wall", 320, 240);
  std::shared_ptr<ProjectFolder> deep = library->make_folder("Site 1/Süd", "Süd");
  import_photo(deep, "Roof", 200, 300);
  // A damaged photo fails its render alone.
  import_photo(site, "Broken", 64, 48);
  std::shared_ptr<DataBundle> broken = DataBundle::open((library->root() / "Site 1" / "Broken").to_string()).value();
  for (const auto& e : fs::directory_iterator(broken->get_path().to_string()))
    if (e.path().extension() == ".jpg") write_text_file(Path(e.path().string()), "not a photo");
  DataCache::get_instance().remove_subtree(Path());
  const Lines first = run(task());
  EXPECT_EQ(errors.get(), Lines{"Site 1/Broken"});
  for (const std::string& line : first) EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;

  const std::string root = on_disk("images");
  Lines tree;
  for (const auto& e : fs::recursive_directory_iterator(root))
    tree.push_back(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
  std::sort(tree.begin(), tree.end());
  EXPECT_EQ(tree, (Lines{"Site_1/", "Site_1/Süd/", "Site_1/Süd/Roof.jpg", "Site_1/Wall.jpg"}));

  struct Image {
    std::string rel;
    int width, height;
  };
  for (const Image& image : {Image{"Site_1/Wall.jpg", 320, 240}, Image{"Site_1/Süd/Roof.jpg", 200, 300}}) {
    const std::string file = root + "/" + image.rel;
    // The default export options: a JPEG of the photo's own size.
    EXPECT_EQ(output_of("/usr/bin/python3 -c 'import sys; from PIL import Image; i = Image.open(sys.argv[1]); "
                        "i.load(); print(i.format, i.size[0], i.size[1])' '" + file + "'"),
              "JPEG " + std::to_string(image.width) + " " + std::to_string(image.height) + "\n")
        << image.rel;
    // Decoded in full.
    EXPECT_EQ(output_of("djpeg -pnm '" + file + "' | head -c 2"), "P6") << image.rel;
    EXPECT_EQ(output_of("djpeg -pnm '" + file + "' >/dev/null 2>&1; echo $?"), "0\n") << image.rel;
    // The photo's EXIF data, kept.
    const std::string title = image.rel.substr(image.rel.rfind('/') + 1, image.rel.size() - image.rel.rfind('/') - 5);
    EXPECT_EQ(output_of("exiftool -s -s -s -IFD0:ImageDescription '" + file + "'"), "Nordwand " + title + "\n")
        << image.rel;
  }
  EXPECT_EQ(count_puts(), 2);

  // Nothing changed: no PUT, and the images are not rendered again.
  mark = server.log_mark();
  const Lines second = run(task());
  for (const std::string& line : second) EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
  EXPECT_EQ(count_puts(), 0);
  // The damaged one is tried again, and fails again on its own.
  EXPECT_EQ(errors.get(), (Lines{"Site 1/Broken", "Site 1/Broken"}));
}

}  // namespace ImageUploadRenderTest
