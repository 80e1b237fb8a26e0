#include "desktop/toolbars/ToolBarImageEditing.h"

#include <cmath>

#include <QAction>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSignalBlocker>

#include "base/i18n/TranslationPool.h"
#include "desktop/mainwindow/EditorController.h"
#include "desktop/widgets/ZoomWidget.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/undo/UndoOp.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_Company.h"

namespace {

QString image_bar_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

// A labelled box in a container of its own, added to bar.
QWidget* add_box(QToolBar* bar, const char* label_id, QDoubleSpinBox* box) {
  auto* container = new QWidget(bar);
  auto* layout = new QHBoxLayout(container);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->addWidget(new QLabel(image_bar_text(label_id), container));
  box->setParent(container);
  layout->addWidget(box);
  bar->addWidget(container);
  return container;
}

// A checkable toggle showing off_icon unchecked and on_icon checked.
QAction* make_toggle(const char* unchecked_icon, const char* checked_icon, const char* tooltip_id) {
  QIcon icon;
  icon.addFile(QString::fromLatin1(unchecked_icon), QSize(), QIcon::Normal, QIcon::Off);
  icon.addFile(QString::fromLatin1(checked_icon), QSize(), QIcon::Normal, QIcon::On);
  auto* action = new QAction(icon, QString(), nullptr);
  action->setCheckable(true);
  action->setToolTip(image_bar_text(tooltip_id));
  return action;
}

GLBackgroundImage_Native* photo_of(EditCore* core) {
  return core ? dynamic_cast<GLBackgroundImage_Native*>(core->get_background().get()) : nullptr;
}

bool usable_base_scale(double scale) { return std::isfinite(scale) && scale > 0.0; }

}  // namespace

ToolBarImageEditing::ToolBarImageEditing(EditorController* controller, QWidget* parent)
    : QToolBar(parent), controller_(controller) {
  line_width_box_ = new QDoubleSpinBox();
  line_width_box_->setRange(0.5, 100.0);
  line_width_box_->setSingleStep(0.5);
  line_width_container_ = add_box(this, "mainwindow:toolbar:basic-editing:line-width", line_width_box_);
  connect(line_width_box_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          &ToolBarImageEditing::line_width_changed);

  font_size_box_ = new QDoubleSpinBox();
  font_size_box_->setRange(1.0, 100.0);
  font_size_container_ = add_box(this, "mainwindow:toolbar:basic-editing:font-size", font_size_box_);
  connect(font_size_box_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          &ToolBarImageEditing::font_size_changed);

  if (controller_) {
    for (QAction* a : {controller_->action_rotate_left, controller_->action_rotate_right,
                       controller_->action_flip_horizontally, controller_->action_play_video,
                       controller_->action_pause_video, controller_->action_capture_video_frame})
      if (a) addAction(a);
  }

  image_toggle_ = make_toggle(":/icons/editor/image_show_image_off.svg", ":/icons/editor/image_show_image_on.svg",
                              "mainwindow:toolbar:basic-editing:toggle-display:image");
  addAction(image_toggle_);
  connect(image_toggle_, &QAction::triggered, this, &ToolBarImageEditing::image_toggled);
  references_toggle_ =
      make_toggle(":/icons/editor/image_show_reference_off.svg", ":/icons/editor/image_show_reference_on.svg",
                  "mainwindow:toolbar:basic-editing:toggle-display:references");
  addAction(references_toggle_);
  connect(references_toggle_, &QAction::triggered, this, &ToolBarImageEditing::references_toggled);
  // Checked while the logo is shown, so its pictures are the other way round.
  company_logo_toggle_ =
      make_toggle(":/icons/editor/image_show_company_logo_on.svg", ":/icons/editor/image_show_company_logo_off.svg",
                  "mainwindow:toolbar:basic-editing:toggle-display:company-logo");
  addAction(company_logo_toggle_);
  connect(company_logo_toggle_, &QAction::triggered, this, &ToolBarImageEditing::company_logo_toggled);

  zoom_ = new ZoomWidget(this);
  addWidget(zoom_);
  connect(zoom_, &ZoomWidget::zoom_level_changed, this, &ToolBarImageEditing::zoom_level_chosen);
  connect(zoom_, &ZoomWidget::request_center_position, this, [this] {
    if (EditCore* e = core()) e->reset_view_offset();
  });

  set_context(nullptr);
}

ToolBarImageEditing::~ToolBarImageEditing() {
  view_changed_listener_.reset();
  view_resized_listener_.reset();
  delete image_toggle_;
  delete references_toggle_;
  delete company_logo_toggle_;
}

EditCore* ToolBarImageEditing::core() const { return context_ ? context_->get_editcore().get() : nullptr; }

double ToolBarImageEditing::base_scale() const {
  // Before the first size the fit is a placeholder, not the view's.
  if (!context_ || !context_->is_view_size_known()) return 0.0;
  return context_->get_fit_transform().scale_factor();
}

void ToolBarImageEditing::set_context(std::shared_ptr<EditCoreContext> context) {
  context_ = std::move(context);
  show_style_values();
  setButtonStates();
}

void ToolBarImageEditing::show_style_values() {
  EditCore* e = core();
  if (!e) return;
  // Showing a value is no edit: a box that clamps or rounds it would
  // otherwise write its own value back as an undo step.
  const ImageSettings& settings = e->get_image_settings();
  const QSignalBlocker block_width(line_width_box_);
  const QSignalBlocker block_font(font_size_box_);
  line_width_box_->setValue(settings.line_base_width);
  font_size_box_->setValue(settings.font_base_size);
}

void ToolBarImageEditing::setButtonStates() {
  EditCore* e = core();
  if (!e) {
    for (QWidget* w : {line_width_container_, font_size_container_, static_cast<QWidget*>(zoom_)})
      w->setEnabled(false);
    for (QAction* a : {image_toggle_, references_toggle_, company_logo_toggle_}) a->setEnabled(false);
    view_changed_listener_.reset();
    view_resized_listener_.reset();
    return;
  }
  GLBackgroundImage_Native* photo = photo_of(e);
  if (photo) image_toggle_->setChecked(photo->get_drawing_mode() == BkgDrawingMode::hide);
  const int32_t references = e->references_visibility_state();
  if (references != 0) references_toggle_->setChecked(references == 2);
  company_logo_toggle_->setChecked(e->get_show_company_logo());

  line_width_container_->setEnabled(true);
  font_size_container_->setEnabled(true);
  image_toggle_->setEnabled(photo != nullptr);
  references_toggle_->setEnabled(references != 0);
  bool logo = false;
  if (AppPreferences* prefs = AppPreferences::get_instance()) {
    const CompanyLogoSettings settings = prefs->company_prefs().get_logo();
    logo = settings.enabled && !settings.filename.empty();
  }
  company_logo_toggle_->setEnabled(logo);

  update_zoom();
  view_changed_listener_ = e->view_changed_listeners().subscribe([this](double scale) {
    const double base = base_scale();
    if (usable_base_scale(base)) zoom_->set_zoom_level(false, scale / base);
  });
  view_resized_listener_ = context_->view_fitted_listeners().subscribe([this] { update_zoom(); });
}

void ToolBarImageEditing::update_zoom() {
  EditCore* e = core();
  const double base = base_scale();
  // A view without a size has no usable scale: the control keeps its level
  // and waits, disabled, for the first fitted size.
  if (!e || !usable_base_scale(base)) {
    zoom_->setEnabled(false);
    return;
  }
  const std::pair<double, double> limits = e->get_scale_limits();
  const double view_scale = e->get_view_scale();
  if (!usable_base_scale(limits.first) || !usable_base_scale(limits.second) || !usable_base_scale(view_scale)) {
    zoom_->setEnabled(false);
    return;
  }
  zoom_->min_zoom = limits.first / base;
  zoom_->max_zoom = limits.second / base;
  zoom_->fill_zoom = context_->compute_fit_transform(EditCoreContext::Fit_Fill, false).scale_factor() / base;
  zoom_->fit_zoom = context_->compute_fit_transform(EditCoreContext::Fit_Fit, false).scale_factor() / base;
  zoom_->set_zoom_level(false, view_scale / base);
  zoom_->setEnabled(true);
}

void ToolBarImageEditing::line_width_changed(double value) {
  change_base_size("image:line-width", &ImageSettings::line_base_width, value);
}

void ToolBarImageEditing::font_size_changed(double value) {
  change_base_size("image:font-size", &ImageSettings::font_base_size, value);
}

void ToolBarImageEditing::change_base_size(const char* label, float ImageSettings::*member, double value) {
  EditCore* e = core();
  if (!e) return;
  ImageSettings settings = e->get_image_settings();
  // Consecutive edits of one box merge into one step.
  UndoOp op = e->begin_undo_step(label, true, nullptr);
  const float size = static_cast<float>(value);
  op.set_changed(size != settings.*member);
  settings.*member = size;
  settings.apply_to_prototypes(*e);
  op.close();
}

void ToolBarImageEditing::image_toggled(bool checked) {
  EditCore* e = core();
  GLBackgroundImage_Native* photo = photo_of(e);
  if (!photo) return;
  UndoOp op = GLBackgroundImage::begin_undo_step(*photo, "bkg:image:drawing-mode");
  const BkgDrawingMode mode = checked ? BkgDrawingMode::hide : BkgDrawingMode::normal;
  if (op.set_changed(photo->get_drawing_mode() != mode)) photo->set_drawing_mode(mode);
  op.close();
  e->needsRedraw(1);
}

void ToolBarImageEditing::references_toggled(bool checked) {
  if (EditCore* e = core()) e->set_references_visible(!checked);
}

void ToolBarImageEditing::company_logo_toggled(bool checked) {
  if (EditCore* e = core()) e->set_show_company_logo(checked);
}

void ToolBarImageEditing::zoom_level_chosen(double level) {
  EditCore* e = core();
  const double base = base_scale();
  if (!e || !usable_base_scale(base)) return;
  e->zoom_to_scale_at(0.0, 0.0, base * level);
}
