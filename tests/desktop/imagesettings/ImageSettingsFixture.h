#pragma once
// A real editing core for the image settings' tests: a measure with its
// dimension label, and a background of the kind a test gives (a photo of a
// JPEG written here, a blank canvas, the synthetic live camera), under the
// built-in English texts and the tests' preferences.

#include <functional>
#include <memory>
#include <string>

#include <QImage>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/support/EnglishTexts.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/SyntheticCamera.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/undo/UndoOp.h"
#include "support/FsScratch.h"

class ImageSettingsCore : public ::testing::Test {
 public:  // the cases' lambdas set the backgrounds up
  void SetUp() override {
    context = std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport);
    core = context->get_editcore();
    measure = std::make_shared<GMeasure>();
    core->add_element(measure);
    settle([this] {
      measure->set_point(0, GPoint(10, 80));
      measure->set_point(1, GPoint(120, 80));
    });
  }
  // Runs change as one recorded step, as the editor's interactions do.
  void settle(const std::function<void()>& change) {
    UndoOp step = core->get_undo_history().begin_step(false, "test:change", nullptr);
    change();
    step.set_changed(true);
  }
  // A photo of a JPEG the test writes; with a source resolution, the one
  // the import confirmed is set as well.
  std::shared_ptr<GLBackgroundImage_Native> with_photo(double source_dpi = 0) {
    const QString path = QString::fromStdString((scratch / "photo.jpg").to_string());
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(path, "JPEG"));
    auto made = GLBackgroundImage_Native::create_from_file(Path(path.toStdString()), BkgImageLoadMode::Header);
    EXPECT_TRUE(made.ok());
    std::shared_ptr<GLBackgroundImage_Native> photo =
        made.ok() ? made.value() : std::make_shared<GLBackgroundImage_Native>();
    if (source_dpi > 0) {
      photo->set_confirmed_implicit_dpi(source_dpi);
      photo->set_implicit_dpi(source_dpi);
    }
    settle([&] { core->set_background(photo); });
    return photo;
  }
  std::shared_ptr<GLBackgroundImage_Canvas> with_canvas() {
    auto canvas = std::make_shared<GLBackgroundImage_Canvas>();
    settle([&] { core->set_background(canvas); });
    return canvas;
  }
  std::shared_ptr<BkgImage_Camera> with_camera() {
    auto camera = std::make_shared<BkgImage_Camera>();
    EXPECT_TRUE(camera->set_camera_spec(SyntheticCamera::spec(16, 12)));
    settle([&] { core->set_background(camera); });
    return camera;
  }
  std::shared_ptr<Label_Dimension> label() const {
    return std::dynamic_pointer_cast<Label_Dimension>(measure->get_label(0));
  }
  int steps() const { return core->get_undo_history().snapshot_count(); }
  static QStringList tab_titles(const QTabWidget* tabs) {
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i) out << tabs->tabText(i);
    return out;
  }

  FsScratchDir scratch;
  ScopedEnglishTexts texts;
  ScopedTestPreferences prefs;
  std::shared_ptr<EditCoreContext> context;
  std::shared_ptr<EditCore> core;
  std::shared_ptr<GMeasure> measure;
};
