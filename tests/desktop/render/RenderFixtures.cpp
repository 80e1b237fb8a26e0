#include "RenderFixtures.h"

#include <cstdio>
#include <filesystem>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/support/TestImageLibrary.h"
#include "render/background/ThumbnailRenderingState.h"

void LibraryTest::SetUp() {
  DataCache::get_instance().remove_subtree(Path());
  TestImageLibrary::install().set_root(dir.path());
  ThumbnailRenderingState::get_instance().clear();
}

void LibraryTest::TearDown() {
  DataCache::get_instance().remove_subtree(Path());
  ThumbnailRenderingState::get_instance().clear();
}

void write_photo(const Path& path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::green);
  QPainter painter(&image);
  painter.fillRect(0, 0, width / 4, height, Qt::red);
  painter.fillRect(width - width / 4, 0, width / 4, height, Qt::blue);
  painter.fillRect(width / 4, 0, width / 2, height / 4, Qt::black);
  painter.end();
  ASSERT_TRUE(image.save(QString::fromStdString(path.to_string()), "JPEG", 95));
}

std::shared_ptr<DataBundle> LibraryTest::make_bundle(const std::string& name, int width, int height,
                                                     const std::string& folder) {
  const Path photo = dir / (name + "-photo.jpg");
  write_photo(photo, width, height);
  Path target = folder.empty() ? dir / name : dir / folder / name;
  if (!folder.empty()) std::filesystem::create_directories((dir / folder).to_string());
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::at_path;
  logic.target_path = target.to_string();
  auto made = logic.import_image_file(photo.to_string(), name);
  EXPECT_TRUE(made.ok()) << (made.ok() ? "" : made.get_error()->get_message());
  return made.ok() ? made.value() : nullptr;
}

void LibraryTest::store_thumbnail(const std::shared_ptr<DataBundle>& bundle, int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "JPEG", 95));
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  ASSERT_FALSE(bundle->store_thumbnail(data, 640, 512, "image/jpeg"));
}

std::string marker_path(const std::shared_ptr<DataBundle>& bundle) {
  return bundle->get_path().to_string() + "/" + DataBundle::kCacheFolderName + "/" + DataBundle::kRenderingFlagName;
}

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

Ppm djpeg(const std::string& path) {
  const std::string out = run("djpeg -pnm '" + path + "'");
  Ppm ppm;
  int max = 0, consumed = 0;
  if (std::sscanf(out.c_str(), "P6 %d %d %d%n", &ppm.width, &ppm.height, &max, &consumed) == 3)
    ppm.pixels = out.substr(static_cast<size_t>(consumed) + 1);
  return ppm;
}
