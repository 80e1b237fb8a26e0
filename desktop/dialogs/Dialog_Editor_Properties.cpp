#include "desktop/dialogs/Dialog_Editor_Properties.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/element/MetaPropertySpec.h"

namespace {

constexpr int kStringKind = 1;
constexpr int kEnumKind = 2;
constexpr int kIntegerKind = 4;

}  // namespace

Dialog_Editor_Properties::Dialog_Editor_Properties(const std::shared_ptr<GElement>& element, QWidget* parent)
    : QDialog(parent), element_(element) {
  setObjectName(QStringLiteral("Dialog_Editor_Properties"));
  resize(395, 228);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  form_ = new QFormLayout();
  form_->setObjectName(QStringLiteral("formLayout"));
  layout->addLayout(form_);
  layout->addStretch(1);
  button_box_ = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
  button_box_->setObjectName(QStringLiteral("buttonBox"));
  layout->addWidget(button_box_);
  setWindowTitle(QString::fromStdString(translate("editor:properties:dialog-title")));
  connect(button_box_, &QDialogButtonBox::accepted, this, &QDialog::accept);

  if (const std::shared_ptr<EntityTemplate> tmpl = find_template())
    for (const std::shared_ptr<MetaPropertySpec>& spec : tmpl->get_property_specs(element_))
      if (spec) add_row(*tmpl, spec);
  // The smallest height the rows allow.
  resize(250, 10);
}

std::shared_ptr<EntityTemplate> Dialog_Editor_Properties::find_template() const {
  if (!element_) return nullptr;
  auto* core = dynamic_cast<EditCore*>(element_->get_edit_core());
  if (!core) return nullptr;
  const std::shared_ptr<AnnotationBundle> bundle = core->get_data_bundle();
  if (!bundle) return nullptr;
  const std::shared_ptr<VNMFile> file = bundle->get_vnm_file();
  return file ? file->template_ : nullptr;
}

void Dialog_Editor_Properties::add_row(const EntityTemplate& tmpl, const std::shared_ptr<MetaPropertySpec>& spec) {
  auto* label = new QLabel(QString::fromStdString(spec->get_display_name()), this);
  QWidget* field = nullptr;
  switch (spec->get_type()) {
    case kEnumKind: field = make_enum_field(*spec); break;
    case kStringKind: field = make_string_field(*spec); break;
    case kIntegerKind: field = make_integer_field(tmpl, *spec); break;
    default: break;  // a kind this form cannot edit: its label alone
  }
  if (field)
    form_->addRow(label, field);
  else
    form_->addRow(label, static_cast<QWidget*>(nullptr));
}

QWidget* Dialog_Editor_Properties::make_enum_field(const MetaPropertySpec& spec) {
  auto* box = new QComboBox(this);
  // The stored value of each entry, by the box's index (empty for separators).
  std::vector<std::string> values;
  std::vector<bool> separators;
  for (const MetaPropertySpec::Choice& choice : spec.get_choices()) {
    const bool separator = choice.first.empty() && choice.second.empty();
    if (separator)
      box->insertSeparator(box->count());
    else
      box->addItem(QString::fromStdString(choice.second));
    values.push_back(choice.first);
    separators.push_back(separator);
  }
  const MetaProperty current = element_->get_property(spec.get_id());
  int index = 0;
  if (current.has_value()) {
    // A separator is never the current entry, not even for an empty text.
    const std::string text = current.get_text_or("");
    for (size_t i = 0; i < values.size(); ++i)
      if (!separators[i] && values[i] == text) index = static_cast<int>(i);
  }
  box->setCurrentIndex(index);
  // Connected after the initial entry is set, so that building writes nothing.
  const std::string id = spec.get_id();
  std::weak_ptr<GElement> weak = element_;
  connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [weak, id, values](int i) {
    const std::shared_ptr<GElement> element = weak.lock();
    if (!element || i < 0 || static_cast<size_t>(i) >= values.size()) return;
    MetaProperty p;
    p.set_id(id);
    p.set_enum(values[static_cast<size_t>(i)]);
    element->set_property(p);
  });
  return box;
}

QWidget* Dialog_Editor_Properties::make_string_field(const MetaPropertySpec& spec) {
  auto* line = new QLineEdit(this);
  const MetaProperty current = element_->get_property(spec.get_id());
  if (current.has_value()) line->setText(QString::fromStdString(current.get_string_or("")));
  const std::string id = spec.get_id();
  std::weak_ptr<GElement> weak = element_;
  // Edits by the user only: setting the text above writes nothing.
  connect(line, &QLineEdit::textEdited, this, [weak, id](const QString& text) {
    const std::shared_ptr<GElement> element = weak.lock();
    if (!element) return;
    MetaProperty p;
    p.set_id(id);
    p.set_string(text.toStdString());
    element->set_property(p);
  });
  return line;
}

QWidget* Dialog_Editor_Properties::make_integer_field(const EntityTemplate& tmpl, const MetaPropertySpec& spec) {
  auto* spin = new QSpinBox(this);
  if (spec.has_minimum()) spin->setMinimum(spec.get_minimum());
  if (spec.has_maximum()) spin->setMaximum(spec.get_maximum());
  const MetaProperty current = element_->get_property(spec.get_id());
  // The template's default is shown only; it reaches the element with the user's first change.
  spin->setValue(current.has_value() ? current.get_integer_or(0)
                                     : tmpl.get_default_integer_value(spec.get_id(), element_));
  const std::string id = spec.get_id();
  std::weak_ptr<GElement> weak = element_;
  connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, [weak, id](int value) {
    const std::shared_ptr<GElement> element = weak.lock();
    if (!element) return;
    MetaProperty p;
    p.set_id(id);
    p.set_integer(value);
    element->set_property(p);
  });
  return spin;
}
