#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "base/core/AppConfig.h"
#include "desktop/widgets/AppIdentity.h"

namespace {

TEST(BestIconForSize, NearestByRatioSmallerOnATie) {
  const struct {
    std::map<int, std::string> icons;
    int size;
    const char* expected;
  } cases[] = {
      {{{16, "16"}, {32, "32"}, {64, "64"}}, 24, "32"},  // 1.333 against 1.5
      {{{16, "16"}, {64, "64"}}, 32, "16"},              // a tie at 2.0
      {{{16, "16"}, {32, "32"}, {64, "64"}}, 64, "64"},
      {{{72, "72"}}, 16, "72"},
      {{{16, "16"}, {32, "32"}}, 0, "16"},
      {{}, 32, ""},
  };
  for (const auto& c : cases) {
    AppConfig config;
    config.icon_paths = c.icons;
    EXPECT_EQ(best_icon_for_size(config, c.size), c.expected) << c.size;
  }
}

TEST(TitleBanner, ScaledToTheSplashOrEmpty) {
  AppConfig config;
  config.title_banner = ":/images/app_title_banner.jpg";
  EXPECT_EQ(load_title_banner(config).size(), QSize(512, 250));

  QTemporaryDir dir;
  const QString small = dir.filePath("small.png");
  QImage(40, 10, QImage::Format_RGB32).save(small);
  config.title_banner = small.toStdString();
  EXPECT_EQ(load_title_banner(config).size(), QSize(512, 250));  // aspect ratio ignored

  for (const QString& bad : {dir.filePath("missing.jpg"), dir.path()}) {
    config.title_banner = bad.toStdString();
    EXPECT_TRUE(load_title_banner(config).isNull()) << bad.toStdString();
  }
}

TEST(AppResources, WindowIconExists) {
  init_app_resources();
  EXPECT_FALSE(QImage(":icons/app/icon-72x72.png").isNull());
}

}  // namespace
