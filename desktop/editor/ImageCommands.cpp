/*
 * Changes the units of an image's dimension labels and stores a reference as a camera calibration.
 * The unit command goes over the elements twice: first to learn whether its question is needed,
 * then to apply the settings inside one undo step. The calibration command tests its
 * preconditions, asks before replacing an entry, and confirms only once the preferences are saved.
 * Both reach the user through the functions in ImageCommandDialogs and test each one before
 * calling it, so a function may be left empty.
 */
#include "desktop/editor/ImageCommands.h"

#include <QMessageBox>

#include "base/i18n/TranslationPool.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/LabelType.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/JsonPrefs_Camera_Qt.h"

namespace {

// The dimension 0 of every dimension label of element.
std::vector<std::pair<std::shared_ptr<Label_Dimension>, std::shared_ptr<Dimension>>> dimensions_of(
    const GElement& element) {
  // Labels of other types and labels without a dimension 0 are left out. The pairs share
  // ownership, so label and dimension stay alive while the caller changes them.
  std::vector<std::pair<std::shared_ptr<Label_Dimension>, std::shared_ptr<Dimension>>> found;
  for (const auto& label : element.get_labels(kLabelTypeAny, false)) {
    auto dimension_label = std::dynamic_pointer_cast<Label_Dimension>(label);
    if (!dimension_label) continue;
    if (std::shared_ptr<Dimension> dimension = dimension_label->get_dimension(0))
      found.emplace_back(dimension_label, dimension);
  }
  return found;
}

}  // namespace

ImageCommandDialogs ImageCommandDialogs::message_boxes() {
  ImageCommandDialogs dialogs;
  // default_no changes both the icon and the preselected button, so that pressing Enter does not
  // agree by accident. Any result other than Yes counts as no.
  dialogs.ask = [](QWidget* parent, const std::string& title, const std::string& text, bool default_no) {
    QMessageBox box(default_no ? QMessageBox::Information : QMessageBox::Question, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, parent);
    if (default_no) box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  };
  dialogs.inform = [](const std::string& text) {
    QMessageBox box(QMessageBox::Information, QString(), QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
  };
  dialogs.warn = [](const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QString(), QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
  };
  return dialogs;
}

void use_dimformat_from_settings(EditCore& editcore, const ImageCommandDialogs& dialogs) {
  AppPreferences* prefs = AppPreferences::get_instance();
  if (!prefs) return;
  const DimensionFormat format = prefs->get_default_dimension_format(false);
  const std::vector<std::shared_ptr<GElement>> elements = editcore.get_elements();

  bool entered = false;
  for (const auto& element : elements) {
    for (const auto& [label, dimension] : dimensions_of(*element)) {
      // One value that is not master is enough to need the question. This break leaves only the
      // label loop, hence the second test of entered below.
      if (!dimension->value_is_master()) {
        entered = true;
        break;
      }
    }
    if (entered) break;
  }
  // The question is asked at most once, before anything changes. Answering no, or having no ask
  // function, still changes format and unit display but does not set the entered values again.
  const bool convert = entered && dialogs.ask && dialogs.ask(nullptr, translate("pc:edit-image:use-dimformat-from-settings:also-user-entered:dialog-title"),
                                                             translate("pc:edit-image:use-dimformat-from-settings:also-user-entered:dialog-text"), false);
  const bool show_unit = prefs->get_label_shows_unit();

  // One step for the whole command, so that it undoes at once and leaves the
  // image modified when a label changed.
  const nlohmann::json before = editcore.get_undo_state();
  UndoOp step = editcore.get_undo_history().begin_step(false, "edit-image:use-dimformat-from-settings", nullptr);
  for (const auto& element : elements) {
    for (const auto& [label, dimension] : dimensions_of(*element)) {
      dimension->set_format(format);
      label->set_show_unit(show_unit);
      // set_value comes after set_format, so the value is written back with the new format already
      // in place.
      if (!dimension->value_is_master() && convert) dimension->set_value(dimension->get_value());
    }
    element->needs_redraw();
  }
  // Comparing the whole undo state means that running the command on labels which already match
  // the settings does not count as a change.
  step.set_changed(editcore.get_undo_state() != before);
  step.close();
  editcore.issueRendering();
}

void store_camera_calibration(QWidget* parent, EditCore& editcore, const ImageCommandDialogs& dialogs) {
  // Exactly one reference is required, which also makes the begin() below valid to dereference.
  if (editcore.count_references() != 1) return;
  auto camera = std::dynamic_pointer_cast<BkgImage_Camera>(editcore.get_background());
  if (!camera) return;
  const std::shared_ptr<GElement> reference = *editcore.get_references().begin();
  FileVersionInfo version;
  const nlohmann::json element = reference->writeJson(version, 0xFFFFFFFFu);
  std::shared_ptr<const CameraSpec> spec = camera->get_camera_spec();

  AppPreferences_Qt& prefs = AppPreferences_Qt::get_instance();
  CorePrefs_Camera_Qt& cameras = prefs.camera_prefs();
  // Looked up before storing, since afterwards an entry would be found either way; the result also
  // decides on the confirmation at the end.
  const bool existing = cameras.find_calibration(spec).has_value();
  // No is the preselected answer here. Without an ask function an existing calibration is replaced
  // without a question.
  if (existing && dialogs.ask &&
      !dialogs.ask(parent, translate("camera-calibration:overwrite:title"),
                   translate("camera-calibration:overwrite-existing:ask-overwrite"), true))
    return;
  // Only system cameras keep calibrations; others end here as the preconditions do.
  if (!cameras.set_calibration_element(spec, element)) return;
  // A calibration that did not reach the preferences file is not reported as stored.
  auto* stored = dynamic_cast<JsonPrefs_Camera_Qt*>(&cameras);
  VNResult<void> saved = stored ? stored->save() : VNResult<void>();
  if (!saved.ok()) {
    if (dialogs.warn) dialogs.warn(saved.get_error()->get_message());
    return;
  }
  // Only a first calibration is confirmed; someone who replaced one has already agreed to it in
  // the question.
  if (!existing && dialogs.inform) dialogs.inform(translate("camera-calibration:saved:confirmation-message"));
}
