/*
 * Puts one background and the implicit reference flag under a snapshot undo history: state()
 * writes both to JSON, and restore() reads them back when the history moves. Changes to the flag
 * open their step through begin_undo_step, which also logs the label.
 */
#include "editcore/support/TestBackgroundOwner.h"

#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/undo/UndoOp.h"

TestBackgroundOwner::TestBackgroundOwner(std::shared_ptr<GLBackgroundImage> background, Path base_dir)
    : background_(std::move(background)), base_dir_(std::move(base_dir)) {
  // The callbacks capture this, so the owner must stay at its address for as long as the history
  // can call them.
  history_.init([this] { return state(); }, [this](const nlohmann::json& s) { restore(s); }, [](bool, bool) {},
                [](bool) {});
  background_->set_owner(this);
}

// The background is shared and may outlive this owner, so its pointer back is cleared.
TestBackgroundOwner::~TestBackgroundOwner() { background_->set_owner(nullptr); }

nlohmann::json TestBackgroundOwner::state() const {
  FileVersionInfo version;
  return {{"background", background_->writeJson(version)}, {"implicit-reference", implicit_reference}};
}

bool TestBackgroundOwner::undo() {
  if (!history_.can_undo()) return false;
  history_.undo();
  return true;
}

bool TestBackgroundOwner::redo() {
  if (!history_.can_redo()) return false;
  history_.redo();
  return true;
}

UndoOp TestBackgroundOwner::begin_undo_step(const char* label, bool merge, const void* key) {
  labels.push_back(label);
  return history_.begin_step(merge, label, key);
}

std::shared_ptr<GElement> TestBackgroundOwner::add_implicit_reference() {
  calls.push_back("add-implicit-ref");
  UndoOp op = begin_undo_step("add-implicit-ref", false, nullptr);
  // Must be worked out before the flag is overwritten: a second add in a row finds it true and
  // reports no change.
  op.set_changed(!implicit_reference);
  implicit_reference = true;
  return nullptr;
}

void TestBackgroundOwner::remove_implicit_reference() {
  calls.push_back("remove-implicit-ref");
  UndoOp op = begin_undo_step("remove-implicit-ref", false, nullptr);
  op.set_changed(implicit_reference);
  implicit_reference = false;
}

void TestBackgroundOwner::restore(const nlohmann::json& s) {
  JsonParser parser(s, "[root]");
  VNResult<void> read = background_->readJson(parser, base_dir_, BkgImageLoadMode::NoImage);
  // A failed read does not stop the restore; the message is kept and the flag is still taken from
  // the snapshot.
  if (read.get_error()) restore_errors.push_back(read.get_error()->get_full_message());
  implicit_reference = s.value("implicit-reference", false);
}
