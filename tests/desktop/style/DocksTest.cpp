// The style and label docks on real documents: their reactions to reports
// from the shown document, another one and a closing editor; the label page
// carrying a label's style to other labels and into prototypes.cfg through
// the real choice dialog; and set as default from the style dock and the
// label page, which store the defaults for images opened later and leave the
// open document's own, also when the file cannot be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <nlohmann/json.hpp>

#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include "desktop/dialogs/ChoicesDialog.h"
#include "desktop/style/LabelDock.h"
#include "desktop/style/StyleDock.h"
#include "desktop/style/StylePage_Angle.h"
#include "desktop/style/StylePage_Area.h"
#include "desktop/style/StylePage_Circle.h"
#include "desktop/style/StylePage_Counter.h"
#include "desktop/style/StylePage_DimString.h"
#include "desktop/style/StylePage_Ellipse.h"
#include "desktop/style/StylePage_Freehand.h"
#include "desktop/style/StylePage_Label_Text.h"
#include "desktop/style/StylePage_Measure.h"
#include "desktop/style/StylePage_Rectangle.h"
#include "desktop/style/StylePage_ResultsList.h"
#include "desktop/style/StylePage_RoundedPolyline.h"
#include "desktop/style/StylePage_TextBox.h"
#include "desktop/style/StyleWidget_Color.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/widgets/ColorStyleWidget.h"
#include "editcore/document/ElementPrototypes.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/elements/implicitref/GImplicitRef.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/labels/Label_Dimension.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/support/SettingsSandbox.h"
#include "support/TestTranslations.h"

namespace DocksTest {

using nlohmann::json;

const ElementColor kStyleColor = ElementColor::from_rgba(12, 34, 210, 255);

std::shared_ptr<Label_TextBase> text_label(const std::shared_ptr<GElement>& element) {
  return std::dynamic_pointer_cast<Label_TextBase>(element->get_label(0));
}
bool has_style(const std::shared_ptr<Label_TextBase>& label) { return label->get_text_color() == kStyleColor; }

// Answers the next choice dialog: the options it showed go to shown, then
// option row is confirmed (-1: the dialog is cancelled).
void answer_choice(ModalAnswerer& answers, int row, QStringList* shown) {
  answers.then([row, shown](QWidget* w) {
    auto* dialog = qobject_cast<ChoicesDialog*>(w);
    ASSERT_TRUE(dialog);
    for (QRadioButton* b : dialog->radio_buttons()) *shown << b->text();
    if (row < 0) {
      dialog->reject();
      return;
    }
    // A click on the option that is on already would turn a lone one off.
    if (row < static_cast<int>(dialog->radio_buttons().size()) && !dialog->radio_buttons()[row]->isChecked())
      dialog->radio_buttons()[row]->click();
    QTest::mouseClick(dialog->button_box()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
}

class Docks : public testing::Test {
 protected:
  void SetUp() override {
    register_core_texts(translations.pool());
    register_error_texts(translations.pool());
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
  }
  static std::shared_ptr<GMeasure> add_measure(EditCore& core, const std::string& preset = "") {
    auto m = std::make_shared<GMeasure>(preset);
    m->set_end_points(10, 10, 200, 40);
    core.add_element(m);
    return m;
  }
  json stored_section() const {
    return json::parse(decoded_file_text(sandbox.file("prototypes.cfg")))["element-prototypes"];
  }
  // The prototypes an image opened with section would draw with: the defaults under it.
  static ElementPrototypes read_over_defaults(const json& section) {
    ElementPrototypes read;
    read.create_defaults();
    EXPECT_TRUE(read.readJsonString(section.dump()).ok());
    return read;
  }
  ElementPrototypes stored_prototypes() const { return read_over_defaults(stored_section()); }

  SettingsSandbox sandbox;
  ScopedTranslationPool translations;
  std::shared_ptr<EditCore> a = std::make_shared<EditCore>();
  std::shared_ptr<EditCore> b = std::make_shared<EditCore>();
};

TEST_F(Docks, TheyFollowReportsOfTheShownDocumentOnly) {
  const auto ma = add_measure(*a);
  const auto mb = add_measure(*b);
  auto implicit = std::make_shared<GImplicitRef>();
  a->add_element(implicit);
  auto ellipse = std::make_shared<GEllipse>();
  a->add_element(ellipse);
  StyleDock style(nullptr);
  LabelDock labels(nullptr);
  enum Call { Style, Label };
  struct Step {
    const char* name;
    Call call;
    EditCore* core;
    std::shared_ptr<GElement> element;
    int label;
    // Afterwards:
    EditCore* style_core;
    std::shared_ptr<GElement> style_element;
    EditCore* label_core;
    std::shared_ptr<GElement> label_element;  // whose label 0 the label dock shows; null: none
  };
  const Step steps[] = {
      {"a's measure", Style, a.get(), ma, -1, a.get(), ma, nullptr, nullptr},
      {"its label", Label, a.get(), ma, 0, a.get(), ma, a.get(), ma},
      {"b deselects", Style, b.get(), nullptr, -1, a.get(), ma, a.get(), ma},
      {"b has no label", Label, b.get(), nullptr, -1, a.get(), ma, a.get(), ma},
      {"an element without that label", Label, a.get(), ellipse, 0, a.get(), ma, nullptr, nullptr},
      {"the label again", Label, a.get(), ma, 0, a.get(), ma, a.get(), ma},
      {"b's measure", Style, b.get(), mb, -1, b.get(), mb, a.get(), ma},
      {"b's label", Label, b.get(), mb, 0, b.get(), mb, b.get(), mb},
      {"a closes", Style, a.get(), nullptr, -1, b.get(), mb, b.get(), mb},
      {"a closes, the labels", Label, a.get(), nullptr, -1, b.get(), mb, b.get(), mb},
      {"b's measure again", Style, b.get(), mb, -1, b.get(), mb, b.get(), mb},
      {"the implicit reference", Style, a.get(), implicit, -1, a.get(), implicit, b.get(), mb},
      {"b closes", Label, b.get(), nullptr, -1, a.get(), implicit, nullptr, nullptr},
      {"a deselects", Style, a.get(), nullptr, -1, nullptr, nullptr, nullptr, nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    QPointer<StylePage_Label_Text> before = labels.get_page();
    QPointer<QWidget> before_style = style.get_page();
    if (s.call == Style)
      style.set_element(s.core, s.element);
    else
      labels.set_element(s.core, s.element, s.label);
    EXPECT_EQ(style.get_core(), s.style_core);
    EXPECT_EQ(style.get_element(), s.style_element);
    // A measure has a page and the button; the implicit reference neither.
    const bool paged = std::dynamic_pointer_cast<GMeasure>(s.style_element) != nullptr;
    EXPECT_EQ(style.get_page() != nullptr, paged);
    EXPECT_EQ(style.set_as_default_button()->isHidden(), !paged);
    if (paged) {
      EXPECT_TRUE(dynamic_cast<StylePage_Measure*>(style.get_page()));
    }
    // A report for the shown document builds the page afresh.
    if (s.call == Style && s.element && before_style) {
      EXPECT_TRUE(before_style.isNull());
    }
    EXPECT_EQ(labels.get_core(), s.label_core);
    ASSERT_EQ(labels.get_page() != nullptr, s.label_element != nullptr);
    if (s.label_element) {
      EXPECT_EQ(labels.get_page()->get_label(), s.label_element->get_label(0));
      EXPECT_EQ(labels.get_label_index(), 0);
      // A report for the dock's document gives a fresh page.
      if (s.call == Label && s.element) {
        EXPECT_TRUE(before.isNull());
      }
    } else {
      EXPECT_EQ(labels.get_label_index(), -1);
    }
  }
}

TEST_F(Docks, TheLabelPageShowsTheLabelsStyle) {
  const auto m = add_measure(*a);
  StylePage_Label_Text page(nullptr, m->get_label(0));
  QStringList captions;
  for (QLabel* l : page.findChildren<QLabel*>())
    if (!l->text().isEmpty() && !qobject_cast<ColorStyleWidget*>(l->parentWidget())) captions << l->text();
  EXPECT_EQ(captions, (QStringList{"Font size", "Text color", "Background color"}));
  EXPECT_EQ(page.set_as_default_button()->text(), "Set as default");
  EXPECT_EQ(page.apply_to_button()->text(), "Apply to …");
  EXPECT_TRUE(page.font_size()->isEnabled());
  EXPECT_EQ(page.text_color()->get_shown_kind(), ColorKind_MasterColor);
  EXPECT_EQ(page.background()->get_extras(), static_cast<uint32_t>(ColorExtra_Transparent | ColorExtra_Automatic));
}

TEST_F(Docks, ApplyToCarriesTheStyleToTheChosenLabels) {
  struct Case {
    const char* name;
    bool second_element;
    int row;  // the confirmed option; -1 cancels
    QStringList offered;
    bool other_styled;
  };
  const Case cases[] = {
      {"the whole image", true, 0, {"Whole image"}, true},
      {"cancelled", true, -1, {"Whole image"}, false},
      {"a lone label of a lone element", false, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a = std::make_shared<EditCore>();
    const auto m = add_measure(*a);
    const auto other = c.second_element ? add_measure(*a) : nullptr;
    text_label(m)->set_automatic_text_color(false);
    text_label(m)->set_text_color(kStyleColor);
    StylePage_Label_Text page(nullptr, m->get_label(0));
    ModalAnswerer answers;
    QStringList shown;
    answer_choice(answers, c.row, &shown);
    QTest::mouseClick(page.apply_to_button(), Qt::LeftButton);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(shown, c.offered);
    if (other) {
      EXPECT_EQ(has_style(text_label(other)), c.other_styled);
    }
    EXPECT_TRUE(has_style(text_label(m)));
  }
}

TEST_F(Docks, SaveAsDefaultFromTheLabelPageStoresThePrototypesAndLeavesTheDocumentsOwn) {
  const auto m = add_measure(*a);
  text_label(m)->set_automatic_text_color(false);
  text_label(m)->set_text_color(kStyleColor);
  const json document_before = json::parse(a->get_element_prototypes().writeJsonString());
  StylePage_Label_Text page(nullptr, m->get_label(0));
  ModalAnswerer answers;
  QStringList shown;
  answer_choice(answers, 0, &shown);
  QTest::mouseClick(page.set_as_default_button(), Qt::LeftButton);
  EXPECT_EQ(shown, (QStringList{"This drawing tool", "All drawing tools"}));
  // New measures of this image keep drawing as before.
  EXPECT_EQ(json::parse(a->get_element_prototypes().writeJsonString()), document_before);
  EXPECT_FALSE(has_style(text_label(a->get_element_prototypes().get("measure"))));
  // An image opened later reads the new default of this tool only.
  const ElementPrototypes later = stored_prototypes();
  EXPECT_TRUE(has_style(text_label(later.get("measure"))));
  EXPECT_FALSE(has_style(text_label(later.get("measure_line"))));
  // The other tools read as they would from the document's own defaults.
  json others = json::parse(later.writeJsonString());
  others.erase("measure");
  json others_before = json::parse(read_over_defaults(document_before).writeJsonString());
  others_before.erase("measure");
  EXPECT_EQ(others, others_before);
}

TEST_F(Docks, SetAsDefaultStoresOnlyTheMatchingPrototypeAndLeavesTheDocumentsOwn) {
  struct Case {
    const char* name;
    const char* preset;
    const char* changed;
    const char* unchanged;
  };
  const Case cases[] = {
      {"a measure", "", "measure", "measure_line"},
      {"a measure with the preset line", "line", "measure_line", "measure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a = std::make_shared<EditCore>();
    std::filesystem::remove(sandbox.file("prototypes.cfg").to_string());
    const auto m = add_measure(*a, c.preset);
    m->set_color(kStyleColor);
    const json document_before = json::parse(a->get_element_prototypes().writeJsonString());
    StyleDock dock(nullptr);
    dock.set_element(a.get(), m);
    dock.save_style_as_default();
    EXPECT_EQ(json::parse(a->get_element_prototypes().writeJsonString()), document_before);
    EXPECT_NE(a->get_element_prototypes().get(c.changed)->get_color(), kStyleColor);
    const ElementPrototypes later = stored_prototypes();
    EXPECT_EQ(later.get(c.changed)->get_color(), kStyleColor);
    EXPECT_NE(later.get(c.unchanged)->get_color(), kStyleColor);
    const json stored = stored_section();
    EXPECT_NE(stored[c.changed], document_before[c.changed]);
    EXPECT_EQ(json::parse(later.writeJsonString())[c.unchanged],
              json::parse(read_over_defaults(document_before).writeJsonString())[c.unchanged]);
    EXPECT_EQ(m->get_color(), kStyleColor);  // the element itself stays as it was
  }
}

// prototypes.cfg cannot be written: both buttons show the error and the
// document's defaults stay as they were.
TEST_F(Docks, AFileThatCannotBeWrittenShowsTheErrorAndLeavesTheDocumentsDefaults) {
  std::filesystem::create_directories(sandbox.file("prototypes.cfg").to_string());
  const struct {
    const char* name;
    bool from_label_page;
  } rows[] = {{"the style dock", false}, {"the label page", true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    a = std::make_shared<EditCore>();
    const auto m = add_measure(*a);
    m->set_color(kStyleColor);
    text_label(m)->set_automatic_text_color(false);
    text_label(m)->set_text_color(kStyleColor);
    const json document_before = json::parse(a->get_element_prototypes().writeJsonString());
    ModalAnswerer answers;
    QStringList choices;
    if (r.from_label_page) answer_choice(answers, 0, &choices);
    QString shown;
    answers.then([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_TRUE(box);
      shown = box->text() + "\n" + box->informativeText();
      box->accept();
    });
    if (r.from_label_page) {
      StylePage_Label_Text page(nullptr, m->get_label(0));
      QTest::mouseClick(page.set_as_default_button(), Qt::LeftButton);
    } else {
      StyleDock dock(nullptr);
      dock.set_element(a.get(), m);
      dock.save_style_as_default();
    }
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_FALSE(shown.trimmed().isEmpty());
    EXPECT_EQ(json::parse(a->get_element_prototypes().writeJsonString()), document_before);
    EXPECT_NE(a->get_element_prototypes().get("measure")->get_color(), kStyleColor);
    EXPECT_FALSE(has_style(text_label(a->get_element_prototypes().get("measure"))));
  }
}

TEST_F(Docks, EachClassShowsItsOwnPage) {
  struct Case {
    const char* name;
    std::shared_ptr<GElement> element;
    std::function<bool(QWidget*)> is_page;
  };
  const Case cases[] = {
      {"measure", std::make_shared<GMeasure>(), [](QWidget* w) { return dynamic_cast<StylePage_Measure*>(w); }},
      {"angle", std::make_shared<GAngle>(), [](QWidget* w) { return dynamic_cast<StylePage_Angle*>(w); }},
      {"area", std::make_shared<GArea>(), [](QWidget* w) { return dynamic_cast<StylePage_Area*>(w); }},
      {"dimension chain", std::make_shared<GDimString>(),
       [](QWidget* w) { return dynamic_cast<StylePage_DimString*>(w); }},
      {"ellipse", std::make_shared<GEllipse>(), [](QWidget* w) { return dynamic_cast<StylePage_Ellipse*>(w); }},
      {"rectangle", std::make_shared<GRectangle>(),
       [](QWidget* w) { return dynamic_cast<StylePage_Rectangle*>(w); }},
      {"circle", std::make_shared<GCircle>(), [](QWidget* w) { return dynamic_cast<StylePage_Circle*>(w); }},
      {"free-hand drawing", std::make_shared<GFreehand>(),
       [](QWidget* w) { return dynamic_cast<StylePage_Freehand*>(w); }},
      {"counter", std::make_shared<GCounter>(), [](QWidget* w) { return dynamic_cast<StylePage_Counter*>(w); }},
      {"rounded polyline", std::make_shared<GRoundedPolyline>(),
       [](QWidget* w) { return dynamic_cast<StylePage_RoundedPolyline*>(w); }},
      {"text box", std::make_shared<GText>(), [](QWidget* w) { return dynamic_cast<StylePage_TextBox*>(w); }},
      {"results list", std::make_shared<GResultsList>(),
       [](QWidget* w) { return dynamic_cast<StylePage_ResultsList*>(w); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a->add_element(c.element);
    std::unique_ptr<QWidget> page(StyleDock::make_page(nullptr, c.element));
    EXPECT_TRUE(c.is_page(page.get()));
  }
}

TEST_F(Docks, APageWhoseElementLeftItsDocumentChangesNoDocument) {
  const std::vector<std::shared_ptr<GElement>> elements = {
      std::make_shared<GAngle>(),     std::make_shared<GArea>(),          std::make_shared<GDimString>(),
      std::make_shared<GEllipse>(),   std::make_shared<GRectangle>(),     std::make_shared<GCircle>(),
      std::make_shared<GFreehand>(),  std::make_shared<GCounter>(),       std::make_shared<GRoundedPolyline>(),
      std::make_shared<GText>(),      std::make_shared<GResultsList>(),
  };
  for (const auto& element : elements) {
    SCOPED_TRACE(element->get_class_name());
    a->add_element(element);
    std::unique_ptr<QWidget> page(StyleDock::make_page(nullptr, element));
    ASSERT_TRUE(page);
    a->remove_element(element);
    const int32_t a_steps = a->get_undo_history().get_current_index();
    const int32_t b_steps = b->get_undo_history().get_current_index();
    // Every control changed once, as a user would.
    for (QCheckBox* box : page->findChildren<QCheckBox*>()) box->toggle();
    for (QComboBox* combo : page->findChildren<QComboBox*>()) combo->setCurrentIndex(combo->count() - 1);
    for (QAbstractSlider* slider : page->findChildren<QAbstractSlider*>()) slider->setValue(slider->minimum());
    for (QAbstractSpinBox* box : page->findChildren<QAbstractSpinBox*>()) box->stepUp();
    EXPECT_EQ(a->get_undo_history().get_current_index(), a_steps);
    EXPECT_EQ(b->get_undo_history().get_current_index(), b_steps);
  }
}

}  // namespace DocksTest
