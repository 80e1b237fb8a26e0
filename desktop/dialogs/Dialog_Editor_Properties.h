#pragma once
// Sets the tag properties of one element that the image's template offers:
// one form row per property, a text field, a list or a number field by the
// property's kind. Every change is written to the element at once (as its
// merged property step), so there is nothing to confirm or cancel; building
// the form writes nothing. An element without document, bundle or template
// gets an empty form with only OK. Modal, GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include <QDialog>

class EntityTemplate;
class GElement;
class MetaPropertySpec;
class QDialogButtonBox;
class QFormLayout;

class Dialog_Editor_Properties : public QDialog {
  Q_OBJECT

 public:
  Dialog_Editor_Properties(const std::shared_ptr<GElement>& element, QWidget* parent);

 private:
  // The template of the element's image; null when there is none.
  std::shared_ptr<EntityTemplate> find_template() const;
  void add_row(const EntityTemplate& tmpl, const std::shared_ptr<MetaPropertySpec>& spec);
  QWidget* make_enum_field(const MetaPropertySpec& spec);
  QWidget* make_string_field(const MetaPropertySpec& spec);
  QWidget* make_integer_field(const EntityTemplate& tmpl, const MetaPropertySpec& spec);

  std::shared_ptr<GElement> element_;
  QFormLayout* form_;
  QDialogButtonBox* button_box_;
};
