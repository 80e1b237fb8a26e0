#include "desktop/editor/QAction_CalibrationScale.h"

#include <fmt/format.h>

#include <QWidget>

#include "base/i18n/TranslationPool.h"
#include "desktop/imagesettings/DialogImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/units/DimensionFormat.h"
#include "editcore/units/DisplayedValue.h"
#include "editcore/units/ScaleRatio.h"

// At global scope: the resource's initialiser is declared where the macro stands.
static void init_icon_resources() { Q_INIT_RESOURCE(icons); }

namespace {

// The translated text used as a format with one "{}"; a translation whose
// placeholder does not format shows the text and the argument side by side.
std::string format_translated(const std::string& id, const std::string& argument) {
  const std::string text = translate(id);
  try {
    return fmt::format(fmt::runtime(text), argument);
  } catch (const fmt::format_error&) {
    return text + " " + argument;
  }
}

std::string ratio_text(const ScaleRatio& ratio) {
  switch (ratio.get_ratio_kind()) {
    case ScaleRatioKind::Unitless:
      return fmt::format("{} : {}", ratio.get_unitless(true), ratio.get_unitless(false));
    case ScaleRatioKind::LengthRatio:
      return fmt::format("{} : {}", ratio.get_length(true).to_string(DimensionFormat()),
                         ratio.get_length(false).to_string(DimensionFormat()));
    default:
      return "";
  }
}

}  // namespace

QAction_CalibrationScale::QAction_CalibrationScale(QObject* parent)
    : QAction(parent), dialog_parent_(qobject_cast<QWidget*>(parent)) {
  init_icon_resources();
  connect(this, &QAction::triggered, this, [this] { open_calibration_settings(); });
  icon_enabled_ = QIcon(":/icons/editor/calibration_enabled.svg");
  icon_disabled_ = QIcon(":/icons/editor/calibration_disabled.svg");
  update();
}

QAction_CalibrationScale::~QAction_CalibrationScale() = default;

void QAction_CalibrationScale::set_editcore(std::shared_ptr<EditCore> editcore) {
  editcore_ = std::move(editcore);
  update();
}

void QAction_CalibrationScale::update() {
  auto show = [this](bool enabled, bool calibrated, const std::string& tooltip) {
    setEnabled(enabled);
    calibrated_ = calibrated;
    setIcon(calibrated ? icon_enabled_ : icon_disabled_);
    setToolTip(QString::fromStdString(tooltip));
  };
  if (!editcore_) {
    show(false, false, translate("toolbar:editing:calibration:tooltip"));
    return;
  }
  std::shared_ptr<GLBackgroundImage> background = editcore_->get_background();
  if (auto photo = std::dynamic_pointer_cast<GLBackgroundImage_Native>(background)) {
    if (editcore_->has_implicit_reference()) {
      const ScaleRatio ratio = photo->get_scale_ratio();
      show(true, true, format_translated("toolbar:editing:calibration:set-to-scaleratio", ratio_text(ratio)));
    } else {
      show(true, false, translate("toolbar:editing:calibration:not-calibrated"));
    }
    return;
  }
  if (auto canvas = std::dynamic_pointer_cast<GLBackgroundImage_Canvas>(background)) {
    if (canvas->is_calibrated()) {
      // The default format, not the image's own: the tooltip reads the same in every image.
      show(true, true, format_translated("toolbar:editing:calibration:canvas-unit-calibration",
                                         canvas->get_unit_distance().to_string(DimensionFormat())));
    } else {
      show(true, false, translate("toolbar:editing:calibration:not-calibrated"));
    }
    return;
  }
  show(false, false, translate("toolbar:editing:calibration:no-calibration-possible"));
}

void QAction_CalibrationScale::open_calibration_settings() {
  if (!editcore_) return;
  const std::shared_ptr<GLBackgroundImage> background = editcore_->get_background();
  const bool photo = dynamic_cast<GLBackgroundImage_Native*>(background.get()) != nullptr;
  const bool canvas = dynamic_cast<GLBackgroundImage_Canvas*>(background.get()) != nullptr;
  if (!photo && !canvas) return;
  // No enclosing step: each change is its own undo entry and stays after Cancel.
  DialogImageSettings dialog(dialog_parent_, editcore_);
  if (photo)
    dialog.show_calibration_tab();
  else
    dialog.show_background_tab();
  dialog.exec();
}
