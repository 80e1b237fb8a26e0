// The editor's main road on the real canvas: a photo of the library opened
// through the browser's open request, a reference and a measure drawn with
// the mouse after their tools were started through the editing core, the
// reference's length entered through its label, the measured value read
// from the measure's label, the window closed with "Save", and the library
// thumbnail rendered again by the background pipeline with the drawing on it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "base/locks/VNLock.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/graphics/FontProvider_Qt.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/LibraryThumbnails.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/render/BkgRenderingPipeline_Qt.h"
#include "desktop/render/ThumbnailCache_Qt.h"
#include "desktop/support/MessageBoxAnswer.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "render/background/ThumbnailRenderingState.h"
#include "support/QtSpin.h"
#include "support/TestTime.h"

namespace {

const QColor kPhoto(0, 128, 128);

// The thumbnail files in the bundle's cache folder.
QStringList thumbnails(const Path& bundle) {
  QDir cache(QString::fromStdString((bundle / DataBundle::kCacheFolderName).to_string()));
  return cache.entryList({"thumb-*"}, QDir::Files);
}

// Pixels of image far from the photo's flat colour (JPEG noise stays well below).
int drawn_pixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - kPhoto.red()) + std::abs(c.green() - kPhoto.green()) +
              std::abs(c.blue() - kPhoto.blue()) >
          120)
        ++n;
    }
  return n;
}

class MeasureAndSave : public testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    FontProvider::set_instance(std::make_shared<FontProvider_Qt>());
    ThumbnailRenderingState::get_instance().clear();
    pipeline = std::make_shared<BkgRenderingPipeline_Qt>();
    pipeline->start();
    ASSERT_TRUE(pipeline->get_rendering_pipeline()) << "no off-screen GL context";
    BkgRenderingPipeline::set_global_instance(pipeline);
    cache = std::make_shared<ThumbnailCache_Qt>();
    set_library_thumbnail_cache(cache);
    main = std::make_unique<MainWindow>();
    main->resize(1200, 950);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get(), scaled_ms(20000)));
  }
  void TearDown() override {
    if (main)
      for (EditorWindow* w : std::vector<EditorWindow*>(main->editor_windows())) w->ask_before_closing = false;
    main.reset();
    set_library_thumbnail_cache(nullptr);
    if (pipeline) pipeline->stop();
    BkgRenderingPipeline::set_global_instance(nullptr);
    cache.reset();
    FontProvider::set_instance(nullptr);
    ThumbnailRenderingState::get_instance().clear();
  }

  // An 800 x 600 photo of one flat colour imported as library_root()/name,
  // with a black square of square_side pixels at its centre.
  // Opens bundle as the browser does and waits for its first complete
  // frame; null (with the failure added) when the window never gets there.
  EditorWindow* open_in_editor(const std::shared_ptr<DataBundle>& bundle) {
    emit main->library_browser()->onDataBundleOpened(bundle);
    if (main->editor_windows().size() != 1u) {
      ADD_FAILURE() << main->editor_windows().size() << " editor windows";
      return nullptr;
    }
    EditorWindow* w = main->editor_windows().back();
    spin_until([&] { return w->window_state != EditorWindow::Created; });
    if (w->window_state != EditorWindow::Ready) {
      ADD_FAILURE() << "the editor window is not ready";
      return nullptr;
    }
    main->mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    if (!spin_until([&] { return w->get_canvas()->has_drawn_complete_frame(); })) {
      ADD_FAILURE() << "no complete frame";
      return nullptr;
    }
    return w;
  }
  std::shared_ptr<DataBundle> import_photo(const std::string& name, int square_side = 0) {
    const Path photo = sandbox.home() / (name + ".jpg");
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(kPhoto);
    if (square_side > 0) {
      QPainter painter(&image);
      painter.fillRect(400 - square_side / 2, 300 - square_side / 2, square_side, square_side, Qt::black);
    }
    EXPECT_TRUE(image.save(QString::fromStdString(photo.to_string()), "JPEG", 95));
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = (library_root() / name).to_string();
    auto made = logic.import_image_file(photo.to_string(), name);
    return made.ok() ? made.value() : nullptr;
  }

  // A left-button drag on the canvas from a to b in logical pixels, in steps
  // a user's hand would make.
  static void drag(EditorWidget* canvas, QPoint a, QPoint b) {
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, a);
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
      const QPointF p = QPointF(a) + (QPointF(b) - QPointF(a)) * (double(i) / kSteps);
      QMouseEvent move(QEvent::MouseMove, p, canvas->mapToGlobal(p.toPoint()), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(canvas, &move);
      QTest::qWait(15);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, b);
    QApplication::processEvents();
  }
  // Where a logical canvas position lies in the image.
  static GPoint image_at(EditorWidget* canvas, QPoint p) {
    const GPoint view = EditorWidget::view_position(QPointF(p), canvas->get_pixel_ratio(), canvas->get_device_width(),
                                                    canvas->get_device_height(), true);
    return canvas->get_editcore()->get_graphics()->map_display_to_image(view);
  }
  template <class T>
  static std::vector<std::shared_ptr<T>> elements_of(EditCore& core) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& e : core.get_elements())
      if (auto t = std::dynamic_pointer_cast<T>(e)) out.push_back(t);
    return out;
  }

  std::shared_ptr<BkgRenderingPipeline_Qt> pipeline;
  std::shared_ptr<ThumbnailCache_Qt> cache;
  std::unique_ptr<MainWindow> main;
};

TEST_F(MeasureAndSave, AReferenceAndAMeasureDrawnWithTheMouseAreSavedIntoANewThumbnail) {
  std::shared_ptr<DataBundle> bundle = import_photo("site");
  ASSERT_TRUE(bundle);
  const Path folder = bundle->get_path();
  // The dock shows the library root; its tile asks for the first thumbnail.
  main->init();
  ASSERT_TRUE(spin_until([&] { return !thumbnails(folder).isEmpty(); })) << "no first thumbnail";
  ASSERT_TRUE(spin_until([&] { return !ThumbnailRenderingState::get_instance().is_under_way(folder.to_string()); }));
  {
    QImage first;
    ASSERT_TRUE(first.load(QString::fromStdString((folder / DataBundle::kCacheFolderName).to_string()) + "/" +
                           thumbnails(folder).front()));
    EXPECT_LT(drawn_pixels(first), 10) << "the first thumbnail is the plain photo";
  }

  EditorWindow* w = open_in_editor(bundle);
  ASSERT_TRUE(w);
  EditorWidget* canvas = w->get_canvas();
  const std::shared_ptr<EditCore> core = w->get_editcore();
  // The view has the canvas's size from its first frame on (else the
  // picture would be drawn stretched).
  const ViewPort& view = core->get_graphics()->get_view_port();
  EXPECT_EQ(view.width, canvas->get_device_width());
  EXPECT_EQ(view.height, canvas->get_device_height());
  const QPoint centre(canvas->width() / 2, canvas->height() / 2);

  // A finished reference asks for its length in the value entry; the test
  // leaves it unanswered (cancelled, whenever that dialog shows) and enters
  // the length through the label instead.
  QTimer cancel_value_entry;
  QObject::connect(&cancel_value_entry, &QTimer::timeout, [] {
    QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog && !qobject_cast<QMessageBox*>(dialog)) dialog->reject();
  });
  cancel_value_entry.start(20);

  // The reference: a horizontal bar of 240 logical pixels, then its length.
  core->start_flatref_tool();
  const QPoint r0 = centre + QPoint(-120, -80), r1 = centre + QPoint(120, -80);
  const QSize canvas_size = canvas->size();
  drag(canvas, r0, r1);
  // The style dock shows the reference's page; the canvas keeps its size.
  EXPECT_EQ(canvas->size(), canvas_size);
  const auto references = elements_of<GFlatRef>(*core);
  ASSERT_EQ(references.size(), 1u);
  const std::shared_ptr<GFlatRef> reference = references[0];
  for (auto [index, at] : {std::pair<int, QPoint>{0, r0}, {1, r1}}) {
    const GPoint expected = image_at(canvas, at);
    EXPECT_NEAR(reference->get_point(index).x, expected.x, 3) << index;
    EXPECT_NEAR(reference->get_point(index).y, expected.y, 3) << index;
  }
  DimensionValue length;
  length.unit_class = UnitClass::Length;
  length.value = 100;  // millimetres
  length.undefined = false;
  reference->get_main_label()->get_dimension(0)->set_value(length);

  // The measure: half the reference's length, below it.
  core->start_measure_tool(false, "");
  drag(canvas, centre + QPoint(-60, 90), centre + QPoint(60, 90));
  const auto measures = elements_of<GMeasure>(*core);
  ASSERT_EQ(measures.size(), 1u);
  const std::shared_ptr<GMeasure> measure = measures[0];
  EXPECT_EQ(measure->get_reference_id(), reference->get_id());
  const auto length_of = [](const GElement& e) {
    return std::hypot(e.get_point(1).x - e.get_point(0).x, e.get_point(1).y - e.get_point(0).y);
  };
  const double bar = length_of(*reference);
  const double line = length_of(*measure);
  const std::shared_ptr<Label_Dimension> label = measure->get_label_dimension(0);
  ASSERT_TRUE(label);
  const DimensionValue measured = label->get_dimension(0)->value();
  EXPECT_FALSE(measured.undefined);
  // Exactly what the flat reference's plane gives for the drawn ends, and
  // near the half that the hand drew (the tool steps to round lengths).
  EXPECT_NEAR(measured.value, 100 * line / bar, 1e-6);
  EXPECT_NEAR(measured.value, 50, 5);
  EXPECT_NE(label->get_text().find_first_of("0123456789"), std::string::npos) << label->get_text();
  EXPECT_TRUE(w->is_modified());
  EXPECT_TRUE(w->windowTitle().endsWith(" *"));

  cancel_value_entry.stop();

  // Closing asks, "Save" saves, and the lock ends with the window.
  std::shared_ptr<ImageEditingContext> context = w->get_context();
  {
    MessageBoxAnswer answer(QMessageBox::Save);
    EXPECT_TRUE(w->parentWidget()->close());
    ASSERT_EQ(answer.boxes.size(), 1u);
  }
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(main->editor_windows().empty());
  // The window goes at the next turn of the event loop, its lock with it.
  EXPECT_TRUE(spin_until([&] { return !context->get_editor_lock()->is_held(); }));

  // The save dropped the old thumbnail; the dock asks for the new one,
  // which shows the drawing over the photo.
  QImage thumbnail;
  ASSERT_TRUE(spin_until([&] {
    const QStringList files = thumbnails(folder);
    if (files.isEmpty() || ThumbnailRenderingState::get_instance().is_under_way(folder.to_string())) return false;
    return thumbnail.load(QString::fromStdString((folder / DataBundle::kCacheFolderName).to_string()) + "/" +
                          files.front());
  })) << "no new thumbnail";
  EXPECT_GT(drawn_pixels(thumbnail), 100) << "the thumbnail shows the plain photo";
}

// The opened photo keeps its proportions on screen: a square stays square
// in the canvas's frame, both in the first window and after a resize.
// The reference asks for its length through the UI control: on the real
// canvas the value entry opens, the length is typed on "Value", the unit
// and decimals are chosen on "Unit", and OK shows the new text on the
// reference's label. One undo brings the text from before the run back.
TEST_F(MeasureAndSave, TheValueEntryTypesAndFormatsTheReferencesLength) {
  std::shared_ptr<DataBundle> bundle = import_photo("entry");
  ASSERT_TRUE(bundle);
  main->init();
  EditorWindow* w = open_in_editor(bundle);
  ASSERT_TRUE(w);
  EditorWidget* canvas = w->get_canvas();
  const std::shared_ptr<EditCore> core = w->get_editcore();
  const QPoint centre(canvas->width() / 2, canvas->height() / 2);

  ModalAnswerer answerer;
  auto entry_of = [](QWidget* dialog) {
    EXPECT_EQ(dialog->objectName(), "ValueEntryDialog");
    return dialog->findChild<QLineEdit*>("lineEdit_inputText");
  };
  // The tool's own question: 100 mm.
  answerer.then([&](QWidget* dialog) {
    QLineEdit* edit = entry_of(dialog);
    ASSERT_TRUE(edit);
    QTest::keyClicks(edit, "100 mm");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  core->start_flatref_tool();
  drag(canvas, centre + QPoint(-120, -80), centre + QPoint(120, -80));
  const auto references = elements_of<GFlatRef>(*core);
  ASSERT_EQ(references.size(), 1u);
  const std::shared_ptr<GFlatRef> reference = references[0];
  ASSERT_EQ(answerer.answered(), 1);
  const std::shared_ptr<Label_Dimension> label = reference->get_main_label();
  const std::string before = label->get_text();
  EXPECT_NE(before.find("100"), std::string::npos) << before;

  // Asked again: 250 mm, shown in centimetres with one decimal.
  answerer.then([&](QWidget* dialog) {
    QLineEdit* edit = entry_of(dialog);
    auto* tabs = dialog->findChild<QTabWidget*>("tabWidget");
    ASSERT_TRUE(edit && tabs);
    edit->selectAll();
    QTest::keyClicks(edit, "250 mm");
    tabs->setCurrentIndex(1);
    auto* unit = tabs->widget(1)->findChild<QComboBox*>("comboBox_unit");
    auto* decimals = tabs->widget(1)->findChild<QComboBox*>("comboBox_decimalDigits");
    ASSERT_TRUE(unit && decimals);
    unit->setCurrentIndex(unit->findText("cm"));
    decimals->setCurrentIndex(decimals->findText("1"));
    dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
  });
  reference->request_value_entry(0);
  ASSERT_EQ(answerer.answered(), 2);
  EXPECT_EQ(label->get_text(), "25.0 cm");
  EXPECT_NEAR(label->get_dimension(0)->value().value, 250, 1e-9);

  core->get_undo_history().undo();
  const auto restored = elements_of<GFlatRef>(*core);
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(restored[0]->get_main_label()->get_text(), before);
  EXPECT_NEAR(restored[0]->get_main_label()->get_dimension(0)->value().value, 100, 1e-9);
}

TEST_F(MeasureAndSave, APhotoIsDrawnWithItsProportions) {
  std::shared_ptr<DataBundle> bundle = import_photo("square", 200);
  ASSERT_TRUE(bundle);
  emit main->library_browser()->onDataBundleOpened(bundle);
  ASSERT_EQ(main->editor_windows().size(), 1u);
  EditorWindow* w = main->editor_windows().back();
  ASSERT_TRUE(spin_until([&] { return w->window_state != EditorWindow::Created; }));
  EditorWidget* canvas = w->get_canvas();
  ASSERT_TRUE(spin_until([&] { return canvas->has_drawn_complete_frame(); }));
  for (QSize size : {QSize(), QSize(900, 1100), QSize(1200, 600)}) {
    if (size.isValid()) {
      w->parentWidget()->resize(size);
      QApplication::processEvents();
    }
    SCOPED_TRACE(size.width());
    // The black square's extent along the centre row and column.
    int width = 0, height = 0;
    ASSERT_TRUE(spin_until([&] {
      const QImage frame = canvas->grabFramebuffer();
      const auto dark = [&](int x, int y) { return qGray(frame.pixel(x, y)) < 40; };
      width = height = 0;
      for (int x = 0; x < frame.width(); ++x) width += dark(x, frame.height() / 2);
      for (int y = 0; y < frame.height(); ++y) height += dark(frame.width() / 2, y);
      return width > 20 && height > 20;
    }));
    EXPECT_NEAR(double(width) / height, 1.0, 0.05) << width << " x " << height;
  }
}

}  // namespace
