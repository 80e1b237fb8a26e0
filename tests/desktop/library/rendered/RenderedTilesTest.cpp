// The dock over the real pipeline on the X display: images without
// thumbnails show empty tiles first, then the rendered ones, with the
// selection kept.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>

#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/LibraryThumbnails.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/render/BkgRenderingPipeline_Qt.h"
#include "desktop/render/ThumbnailCache_Qt.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/support/FolderTree.h"
#include "library/support/TestImageLibrary.h"
#include "render/background/ThumbnailRenderingState.h"
#include "support/FsScratch.h"
#include "support/QtSpin.h"

namespace {

class RenderedTiles : public ::testing::Test {
 protected:
  void SetUp() override {
    DataCache::get_instance().remove_subtree(Path());
    ThumbnailRenderingState::get_instance().clear();
    TestImageLibrary::install().set_root(dir.path());
    write_description(dir / "project.ifd", R"({"folder-name":"Library","id":"root-id"})");
    pipeline = std::make_shared<BkgRenderingPipeline_Qt>();
    pipeline->start();
    ASSERT_TRUE(pipeline->get_rendering_pipeline()) << "no off-screen GL context";
    BkgRenderingPipeline::set_global_instance(pipeline);
    cache = std::make_shared<ThumbnailCache_Qt>();
    set_library_thumbnail_cache(cache);
  }
  void TearDown() override {
    set_library_thumbnail_cache(nullptr);
    if (pipeline) pipeline->stop();
    BkgRenderingPipeline::set_global_instance(nullptr);
    cache.reset();
    DataCache::get_instance().remove_subtree(Path());
    ThumbnailRenderingState::get_instance().clear();
  }
  void import(const std::string& name) {
    const Path photo = dir / (name + ".jpg");
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(photo.to_string()), "JPEG", 95));
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = (dir / "site" / name).to_string();
    auto made = logic.import_image_file(photo.to_string(), name);
    ASSERT_TRUE(made.ok());
  }
  // Whether the tile of row shows red in its picture box.
  bool tile_is_red(FileBrowserWidget& w, int row) {
    QImage image(156, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 156, 200);
    w.listView_images->itemDelegate()->paint(&painter, option, w.image_model()->index(row, 0));
    painter.end();
    const QColor c = image.pixelColor(78, 50);
    return c.red() > 180 && c.green() < 90;
  }

  FsScratchDir dir;
  std::shared_ptr<BkgRenderingPipeline_Qt> pipeline;
  std::shared_ptr<ThumbnailCache_Qt> cache;
};

TEST_F(RenderedTiles, EmptyTilesFirstThenRenderedThumbnailsWithTheSelectionKept) {
  make_folder(dir / "site", "Site");
  import("one");
  import("two");
  FileBrowserWidget w;
  w.set_current_dir(dir / "site");
  ASSERT_EQ(w.image_model()->rowCount(), 2);
  w.listView_images->selectionModel()->select(w.image_model()->index(1, 0), QItemSelectionModel::Select);
  // The first look asks for renders and draws nothing yet.
  EXPECT_FALSE(tile_is_red(w, 0));
  EXPECT_FALSE(tile_is_red(w, 1));
  EXPECT_TRUE(spin_until([&] { return tile_is_red(w, 0) && tile_is_red(w, 1); }, 60000));
  const std::vector<FileBrowserEntry> selected = w.get_selected_entries();
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].name, "two");
  for (const char* name : {"one", "two"}) {
    auto bundle = DataBundle::open((dir / "site" / name).to_string());
    ASSERT_TRUE(bundle.ok());
    EXPECT_TRUE(spin_until([&] { return !bundle.value()->is_thumbnail_rendering_in_progress(); }));
  }
}

}  // namespace
