#include "desktop/toolbars/ToolBarEditing.h"

#include <typeinfo>

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/Dialog_Editor_Properties.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/QAction_CalibrationScale.h"
#include "desktop/mainwindow/EditorController.h"
#include "desktop/widgets/ColorPad.h"
#include "desktop/widgets/ColorSelectionPopup.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/document/ElementPrototypes.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/element/GElement.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/element/MetaPropertySpec.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/AppPreferences_Qt.h"

namespace {

constexpr uint8_t kPositionLock = 1;
constexpr uint8_t kValueLock = 2;

QString editing_bar_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

// The template of the image element belongs to; null without one.
std::shared_ptr<EntityTemplate> template_of(const std::shared_ptr<GElement>& element) {
  auto* core = element ? dynamic_cast<EditCore*>(element->get_edit_core()) : nullptr;
  const std::shared_ptr<AnnotationBundle> bundle = core ? core->get_data_bundle() : nullptr;
  const std::shared_ptr<VNMFile> file = bundle ? bundle->get_vnm_file() : nullptr;
  return file ? file->template_ : nullptr;
}

// Stores the drawing tools' new default colour; a failed write is logged by the group itself.
void save_default_color(const ElementColor& color) {
  get_drawing_tools_prefs().default_color = color;
  if (!AppPreferences::get_instance()) return;
  try {
    auto* group = dynamic_cast<JsonPrefs_DrawingTools*>(&AppPreferences_Qt::get_instance().drawing_tools_prefs());
    if (group) (void)group->save();
  } catch (const std::bad_cast&) {
    // Other preferences are installed: they keep the colour in memory only.
  }
}

}  // namespace

ToolBarEditing::ToolBarEditing(EditorController* controller, QWidget* parent)
    : QToolBar(parent), controller_(controller) {
  if (controller_)
    for (QAction* a : {controller_->action_delete_element, controller_->action_undo, controller_->action_redo})
      if (a) addAction(a);

  color_pad_ = new ColorPad(this);
  color_pad_->horizontal_margin = 6;
  color_pad_->vertical_margin = 2;
  color_pad_->outline_mode = 1;
  color_pad_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  color_pad_->setEnabled(false);
  addWidget(color_pad_);
  connect(color_pad_, &ColorPad::onColorPadPressed, this, &ToolBarEditing::open_color_popup);

  QIcon attach_icon;
  attach_icon.addFile(QStringLiteral(":/icons/editor/attach_to_reference.svg"), QSize(), QIcon::Normal, QIcon::Off);
  attach_icon.addFile(QStringLiteral(":/icons/editor/detach_from_reference.svg"), QSize(), QIcon::Normal, QIcon::On);
  attach_action_ = new QAction(attach_icon, QString(), nullptr);
  attach_action_->setCheckable(true);
  attach_action_->setToolTip(
      QCoreApplication::translate("ToolBarEditing", "Indicates whether value is computed or entered manually."));
  attach_action_->setEnabled(false);
  addAction(attach_action_);
  connect(attach_action_, &QAction::triggered, this, &ToolBarEditing::attach_triggered);

  calibration_action_ = new QAction_CalibrationScale(this);
  addAction(calibration_action_);
  if (controller_) {
    controller_->editcore_changed.subscribe(editcore_changed_consumer_,
                                            [this](EditCore*) { calibration_action_->update(); });
    controller_->implicit_reference_changed.subscribe(
        implicit_reference_consumer_,
        [this](EditCore*, EditCoreUIControl::ImplicitReferenceAction) { calibration_action_->update(); });
  }

  lock_icon_ = QIcon(QStringLiteral(":/icons/common/icon24_lock.svg"));
  unlock_icon_ = QIcon(QStringLiteral(":/icons/common/icon24_unlock.svg"));
  lock_action_ = new QAction(unlock_icon_, QString(), nullptr);
  lock_action_->setEnabled(false);
  addAction(lock_action_);
  connect(lock_action_, &QAction::triggered, this, &ToolBarEditing::lock_triggered);

  tag_group_ = new QActionGroup(this);
  tag_icon_ = QIcon(QStringLiteral(":/icons/common/icon24_tag.svg"));
  tag_action_ = new QAction(tag_icon_, QString(), nullptr);
  tag_action_->setEnabled(false);
  addAction(tag_action_);
  connect(tag_action_, &QAction::triggered, this, &ToolBarEditing::properties_triggered);
}

ToolBarEditing::~ToolBarEditing() {
  // The popup has no parent: it must not outlive the bar it reports to.
  if (popup_) popup_->close();
  delete attach_action_;
  delete lock_action_;
  delete tag_action_;
}

ColorSelectionPopup* ToolBarEditing::popup() const { return popup_; }

std::shared_ptr<EditCore> ToolBarEditing::core() const { return context_ ? context_->get_editcore() : nullptr; }

bool ToolBarEditing::in_current_document(const std::shared_ptr<GElement>& element) const {
  const std::shared_ptr<EditCore> e = core();
  return element && e && e->get_element_by_id(element->get_id()) == element;
}

std::shared_ptr<GElement> ToolBarEditing::active_element() const {
  const std::shared_ptr<EditCore> e = core();
  return e ? e->get_active_element() : nullptr;
}

void ToolBarEditing::set_context(std::shared_ptr<EditCoreContext> context) {
  context_ = std::move(context);
  color_pad_->setEnabled(context_ != nullptr);
  calibration_action_->set_editcore(core());
}

void ToolBarEditing::show_lock_icon(bool locked) {
  shows_lock_icon_ = locked;
  lock_action_->setIcon(locked ? lock_icon_ : unlock_icon_);
}

void ToolBarEditing::refresh(std::shared_ptr<GElement> element) {
  color_pad_->set_color(element ? element->get_color() : get_drawing_tools_prefs().default_color);
  lock_action_->setEnabled(element != nullptr);
  if (!element) {
    attach_action_->setEnabled(false);
    tag_action_->setEnabled(false);
    show_lock_icon(false);
    return;
  }
  attach_action_->setChecked(element->get_reference_id() != 0);
  attach_action_->setEnabled(element->can_attach_to_reference());
  // Both bits: the icon means "has any lock", however mask 0 is read.
  show_lock_icon(element->is_locked(kPositionLock | kValueLock));
  refresh_tag_menu(element);
}

void ToolBarEditing::refresh_tag_menu(const std::shared_ptr<GElement>& element) {
  const std::shared_ptr<EntityTemplate> tmpl = template_of(element);
  const bool enabled = tmpl && !tmpl->get_property_specs(element).empty();
  tag_action_->setEnabled(enabled);
  tag_action_->setMenu(nullptr);
  if (tag_menu_) tag_menu_->deleteLater();  // its entries leave the group with it
  if (!enabled) return;

  const std::string key = tmpl->get_tag_label_type();
  if (key.empty()) return;
  const std::shared_ptr<MetaPropertySpec> spec = tmpl->get_property_spec(key, element);
  if (!spec) return;
  // An element without the property has no current value: no entry is checked.
  const bool has_value = element->has_property(key);
  const std::string current = element->get_property(key).get_text_or("");

  auto* menu = new QMenu(this);
  const std::weak_ptr<GElement> weak = element;
  for (const MetaPropertySpec::Choice& choice : spec->get_choices()) {
    // A pair of two empty texts is a separator of the template's list, not an entry.
    if (choice.first.empty() && choice.second.empty()) continue;
    QAction* entry = menu->addAction(QString::fromStdString(choice.second));
    entry->setCheckable(true);
    tag_group_->addAction(entry);
    entry->setChecked(has_value && choice.first == current);
    const std::string value = choice.first;
    connect(entry, &QAction::triggered, this, [this, spec, value, weak] { tag_chosen(spec, value, weak); });
  }
  tag_menu_ = menu;
  tag_action_->setMenu(menu);
}

void ToolBarEditing::tag_chosen(const std::shared_ptr<MetaPropertySpec>& spec, const std::string& value,
                                const std::weak_ptr<GElement>& element) {
  const std::shared_ptr<GElement> target = element.lock();
  // A menu left open while its element left the document, or its editor closed, changes nothing.
  if (!in_current_document(target)) return;
  MetaProperty property;
  property.set_id(spec->get_id());
  property.set_enum(value);
  target->set_property(property);
}

void ToolBarEditing::open_color_popup() {
  const QPoint below(color_pad_->x() + color_pad_->width() / 2, color_pad_->y() + color_pad_->height());
  auto* popup = new ColorSelectionPopup(nullptr);
  popup->set_current_color(color_pad_->get_color());
  connect(popup, &ColorSelectionPopup::onColorSelected, this, &ToolBarEditing::color_chosen);
  popup->popup_at(this, mapToGlobal(below));
  popup->show();
  popup_ = popup;
}

void ToolBarEditing::color_chosen(const ElementColor& color) {
  color_pad_->set_color(color);
  if (controller_) controller_->set_active_element_color(color);
  if (const std::shared_ptr<EditCore> e = core()) e->get_element_prototypes().set_color_of_all(color);
  save_default_color(color);
}

void ToolBarEditing::attach_triggered(bool checked) {
  const std::shared_ptr<EditCore> e = core();
  if (!e) return;
  if (!checked) {
    // One undo step, so that the detachment can be undone and marks the image changed.
    e->detach_active_element();
    return;
  }
  const uint8_t kind = e->attach_hint_for_active_element();
  const std::string text = EditCore::attach_hint_text(kind);
  switch (kind) {
    case EditCore::AttachHint_NoReference:
    case EditCore::AttachHint_NoElementForReference:
      attach_action_->setChecked(false);
      show_message_dialog(MessageType_Warning, text, nullptr);
      return;
    case EditCore::AttachHint_AttachedToSingle:
    case EditCore::AttachHint_ClickReference:
    case EditCore::AttachHint_ClickElements: {
      EditorWindow* window = controller_ ? controller_->get_active_editor_window() : nullptr;
      if (!window || !window->get_canvas()) return;
      const int close_ms = kind == EditCore::AttachHint_AttachedToSingle ? kAttachedMessageMs : 0;
      window->get_canvas()->show_overlay_message(QString::fromStdString(translate("editor:attach:messagebox:title")),
                                                 QString::fromStdString(text), close_ms);
      return;
    }
    default:
      return;
  }
}

QMenu* ToolBarEditing::make_lock_menu(const std::shared_ptr<GElement>& element) {
  auto* menu = new QMenu(this);
  struct Entry {
    const char* text_id;
    uint8_t mask;
  };
  const std::weak_ptr<GElement> weak = element;
  for (const Entry& e : {Entry{"element-locking:state:position-is-locked", kPositionLock},
                         Entry{"element-locking:state:measurement-is-locked", kValueLock}}) {
    QAction* entry = menu->addAction(editing_bar_text(e.text_id));
    entry->setCheckable(true);
    const bool was_locked = element->is_locked(e.mask);
    entry->setChecked(was_locked);
    entry->setEnabled(element->can_lock(e.mask));
    const uint8_t mask = e.mask;
    connect(entry, &QAction::triggered, this, [this, weak, mask, was_locked] {
      const std::shared_ptr<GElement> target = weak.lock();
      if (!in_current_document(target)) return;
      target->set_locks(mask, !was_locked);
      refresh(target);
    });
  }
  return menu;
}

void ToolBarEditing::lock_triggered() {
  const std::shared_ptr<GElement> element = active_element();
  if (!element) return;
  QMenu* menu = make_lock_menu(element);
  menu->exec(QCursor::pos());
  delete menu;
}

void ToolBarEditing::properties_triggered() {
  const std::shared_ptr<GElement> element = active_element();
  if (!element) return;
  Dialog_Editor_Properties dialog(element, this);
  dialog.exec();
  refresh_tag_menu(element);
}
