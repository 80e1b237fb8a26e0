// The element properties dialog on real elements of a real editing core
// whose annotation carries a template: the rows each kind of property gets,
// what building writes (nothing) and what each change writes (one merged
// undo step).

#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "desktop/dialogs/Dialog_Editor_Properties.h"
#include "desktop/support/EnglishTexts.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/support/FakeAnnotationBundle.h"
#include "editcore/support/PropertyFormTemplate.h"
#include "editcore/support/TestPreferences.h"

namespace Dialog_Editor_PropertiesTest {

using Row = PropertyFormTemplate::Row;

// An editing core with one measure; its bundle's annotation carries tmpl (may be null).
struct Document {
  explicit Document(std::shared_ptr<PropertyFormTemplate> tmpl, bool with_bundle = true) : tmpl(tmpl) {
    core = std::make_shared<EditCore>();
    if (with_bundle) {
      bundle = std::make_shared<FakeAnnotationBundle>(Path("/nonexistent/bundle"));
      bundle->annotation = std::make_shared<VNMFile>();
      if (tmpl) {
        // The template as the annotation file names it, offering what the test set.
        PropertyFormTemplate::register_kind();
        EXPECT_TRUE(bundle->annotation
                        ->parse_text(R"({"templates": {"items": [{"class": "property-form", "id": "t", "name": "Parts"}]}})")
                        .ok());
        auto read = std::dynamic_pointer_cast<PropertyFormTemplate>(bundle->annotation->template_);
        EXPECT_TRUE(read);
        if (read) {
          read->rows = tmpl->rows;
          read->defaults = tmpl->defaults;
          this->tmpl = read;
        }
      }
      core->set_data_bundle(bundle);
    }
    element = std::make_shared<GMeasure>();
    core->add_element(element);
    element->set_point(0, GPoint(10, 10));
    element->set_point(1, GPoint(90, 10));
    // The history's newest step is the state before the dialog.
    UndoOp start = core->get_undo_history().begin_step(false, "start", nullptr);
    start.set_changed(true);
  }
  ~Document() { EntityTemplate::unregister_class(PropertyFormTemplate::kClass); }
  int steps() { return core->get_undo_history().snapshot_count(); }
  void set(Row row, const MetaProperty& value) {
    MetaProperty p = value;
    p.set_id(tmpl->key(row));
    element->set_property(p);
  }

  std::shared_ptr<PropertyFormTemplate> tmpl;
  std::shared_ptr<EditCore> core;
  std::shared_ptr<FakeAnnotationBundle> bundle;
  std::shared_ptr<GMeasure> element;
};

MetaProperty text_value(const std::string& s) {
  MetaProperty p;
  p.set_string(s);
  return p;
}
MetaProperty enum_value(const std::string& s) {
  MetaProperty p;
  p.set_enum(s);
  return p;
}
MetaProperty int_value(int v) {
  MetaProperty p;
  p.set_integer(v);
  return p;
}

QFormLayout* form_of(QDialog& dialog) { return dialog.findChild<QFormLayout*>("formLayout"); }
QWidget* field(QDialog& dialog, int row) {
  QLayoutItem* item = form_of(dialog)->itemAt(row, QFormLayout::FieldRole);
  return item ? item->widget() : nullptr;
}
QString label(QDialog& dialog, int row) {
  QLayoutItem* item = form_of(dialog)->itemAt(row, QFormLayout::LabelRole);
  auto* l = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
  return l ? l->text() : QString();
}

class PropertiesDialog : public ::testing::Test {
 protected:
  ScopedEnglishTexts texts;
  ScopedTestPreferences prefs;
};

TEST_F(PropertiesDialog, FormAndTexts) {
  Document doc(std::make_shared<PropertyFormTemplate>());
  Dialog_Editor_Properties dialog(doc.element, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Tag and Properties");
  auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
  ASSERT_TRUE(buttons);
  EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok);
}

// Where there is nothing to edit the form is empty and only OK is there.
TEST_F(PropertiesDialog, NothingToEdit) {
  struct Case {
    const char* what;
    bool element, bundle, tmpl, offers;
  };
  const Case cases[] = {
      {"no element", false, true, true, true},   {"element without document", true, false, true, true},
      {"no bundle", true, false, true, true},    {"no template", true, true, false, true},
      {"template offers nothing", true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto tmpl = c.tmpl ? std::make_shared<PropertyFormTemplate>() : nullptr;
    if (tmpl && !c.offers) tmpl->rows.clear();
    Document doc(tmpl, c.bundle);
    std::shared_ptr<GElement> element = doc.element;
    if (std::string(c.what) == "element without document") element = std::make_shared<GMeasure>();
    if (!c.element) element = nullptr;
    const int before = doc.steps();
    Dialog_Editor_Properties dialog(element, nullptr);
    EXPECT_EQ(form_of(dialog)->rowCount(), 0);
    dialog.show();
    dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(doc.steps(), before);
  }
}

// The rows each kind gets and what they show; building writes nothing.
TEST_F(PropertiesDialog, RowsPerKind) {
  struct Value {
    Row row;
    MetaProperty value;
  };
  struct Case {
    const char* what;
    std::vector<Value> values;
    int tag_index;        // current entry of the tag list
    QString comment;      // text of the comment field
    int count, free;      // the two number fields
    int count_default;    // the template's default for the count
  };
  const Case cases[] = {
      {"no values", {}, 0, "", 0, 0, 0},
      {"no values, a default", {}, 0, "", 7, 0, 7},
      {"values", {{Row::Tag, enum_value("bolt")}, {Row::Comment, text_value("left wall")},
                  {Row::Count, int_value(42)}, {Row::Free, int_value(5)}}, 3, "left wall", 42, 5, 7},
      {"a tag among no choice", {{Row::Tag, enum_value("nut")}}, 0, "", 0, 0, 0},
      {"an empty tag", {{Row::Tag, enum_value("")}}, 0, "", 0, 0, 0},
      // The value's text is compared whatever its kind.
      {"a tag stored as text", {{Row::Tag, text_value("screw")}}, 2, "", 0, 0, 0},
      // An empty text matches "---", never the separator after it.
      {"an empty text as the tag", {{Row::Tag, text_value("")}}, 0, "", 0, 0, 0},
      {"a count beyond its bound", {{Row::Count, int_value(250)}}, 0, "", 99, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto tmpl = std::make_shared<PropertyFormTemplate>();
    tmpl->defaults[tmpl->key(Row::Count)] = c.count_default;
    Document doc(tmpl);
    for (const Value& v : c.values) doc.set(v.row, v.value);
    const std::vector<MetaProperty> before_props = doc.element->get_properties();
    const int before = doc.steps();
    Dialog_Editor_Properties dialog(doc.element, nullptr);
    ASSERT_EQ(form_of(dialog)->rowCount(), 5);
    EXPECT_EQ(label(dialog, 0), "Tag");
    EXPECT_EQ(label(dialog, 1), "Comment");
    EXPECT_EQ(label(dialog, 2), "Count");
    EXPECT_EQ(label(dialog, 3), "Free number");
    EXPECT_EQ(label(dialog, 4), "Odd");

    auto* tag = qobject_cast<QComboBox*>(field(dialog, 0));
    ASSERT_TRUE(tag);
    // "---", a separator, then the two parts.
    ASSERT_EQ(tag->count(), 4);
    EXPECT_EQ(tag->itemText(0), "---");
    EXPECT_EQ(tag->itemText(2), "Screws");
    EXPECT_EQ(tag->itemText(3), "Bolts");
    EXPECT_EQ(tag->currentIndex(), c.tag_index);
    auto* comment = qobject_cast<QLineEdit*>(field(dialog, 1));
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->text(), c.comment);
    auto* count = qobject_cast<QSpinBox*>(field(dialog, 2));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->minimum(), 0);
    EXPECT_EQ(count->maximum(), 99);
    EXPECT_EQ(count->value(), c.count);
    auto* free = qobject_cast<QSpinBox*>(field(dialog, 3));
    ASSERT_TRUE(free);
    // Without bounds of its own the field keeps the spin box's.
    EXPECT_EQ(free->minimum(), QSpinBox().minimum());
    EXPECT_EQ(free->maximum(), QSpinBox().maximum());
    EXPECT_EQ(free->value(), c.free);
    // A kind no editor knows: its label alone.
    EXPECT_EQ(field(dialog, 4), nullptr);

    EXPECT_EQ(doc.steps(), before);
    EXPECT_EQ(doc.element->get_properties(), before_props);
  }
}

// What each change writes, as one undo step that one undo takes back.
TEST_F(PropertiesDialog, EachChangeWritesOneStep) {
  enum Action { TypeWord, StepCountUp3, StepFreeDown, PickNextTag, PickLastTag, Nothing };
  struct Case {
    const char* what;
    Action action;
    Row row;
    MetaPropertyType type;  // of the written value (None: nothing written)
    std::string text;       // written text
    int number;             // written integer
    bool escape;            // closed with Escape instead of OK
  };
  const Case cases[] = {
      {"a word typed", TypeWord, Row::Comment, MetaPropertyType::String, "abc", 0, false},
      {"a word typed, Escape", TypeWord, Row::Comment, MetaPropertyType::String, "abc", 0, true},
      // From the default 7: three steps up.
      {"count stepped up three times", StepCountUp3, Row::Count, MetaPropertyType::Int, "", 10, false},
      {"free number stepped down", StepFreeDown, Row::Free, MetaPropertyType::None, "", 0, false},
      // Down from "---" skips the separator.
      {"next tag", PickNextTag, Row::Tag, MetaPropertyType::Enum, "screw", 0, false},
      {"last tag", PickLastTag, Row::Tag, MetaPropertyType::Enum, "bolt", 0, false},
      {"OK only", Nothing, Row::Tag, MetaPropertyType::None, "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto tmpl = std::make_shared<PropertyFormTemplate>();
    tmpl->defaults[tmpl->key(Row::Count)] = 7;
    Document doc(tmpl);
    const int before = doc.steps();
    {
      Dialog_Editor_Properties dialog(doc.element, nullptr);
      dialog.show();
      QWidget* target = field(dialog, static_cast<int>(c.row));
      switch (c.action) {
        case TypeWord: QTest::keyClicks(target, "abc"); break;
        case StepCountUp3:
          for (int i = 0; i < 3; ++i) QTest::keyClick(target, Qt::Key_Up);
          break;
        case StepFreeDown: QTest::keyClick(target, Qt::Key_Down); break;  // at its minimum 0 already
        case PickNextTag: QTest::keyClick(target, Qt::Key_Down); break;
        case PickLastTag: QTest::keyClick(target, Qt::Key_End); break;
        case Nothing: break;
      }
      if (c.escape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
      else
        dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
      EXPECT_FALSE(dialog.isVisible());
    }
    const MetaProperty written = doc.element->get_property(tmpl->key(c.row));
    EXPECT_EQ(written.get_type(), c.type);
    if (c.type == MetaPropertyType::None) {
      EXPECT_EQ(doc.steps(), before);
      continue;
    }
    if (c.type == MetaPropertyType::Int)
      EXPECT_EQ(written.get_integer_or(-1), c.number);
    else
      EXPECT_EQ(written.get_text_or(""), c.text);
    EXPECT_EQ(doc.steps(), before + 1);
    doc.core->undo();
    EXPECT_EQ(doc.core->get_elements().front()->get_property(tmpl->key(c.row)).get_type(), MetaPropertyType::None);
  }
}

// Choosing "---" again stores the empty value, which counts as no tag.
TEST_F(PropertiesDialog, TheNoneEntryClearsTheTag) {
  auto tmpl = std::make_shared<PropertyFormTemplate>();
  Document doc(tmpl);
  doc.set(Row::Tag, enum_value("bolt"));
  Dialog_Editor_Properties dialog(doc.element, nullptr);
  dialog.show();
  auto* tag = qobject_cast<QComboBox*>(field(dialog, 0));
  ASSERT_TRUE(tag);
  QTest::keyClick(tag, Qt::Key_Home);
  const MetaProperty p = doc.element->get_property(tmpl->key(Row::Tag));
  EXPECT_EQ(p.get_type(), MetaPropertyType::Enum);
  EXPECT_FALSE(p.has_value());
}

}  // namespace Dialog_Editor_PropertiesTest
