// The text box's style page on real text boxes with light and dark text,
// with and without a background: the background row's kinds and the
// slider's enabled state, the automatic background on light and dark text,
// the text colour following the main colour, the outline width rule and a
// block alignment shown as centred without writing.

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

#include "desktop/style/StylePage_TextBox.h"
#include "desktop/style/StyleWidget_Color.h"
#include "editcore/elements/textbox/GText.h"
#include "StylePageFixture.h"

namespace StylePage_TextBoxTest {

const ElementColor kWhite = ElementColor::from_rgba(255, 255, 255, 255);
const ElementColor kDark = ElementColor::from_rgba(20, 20, 60, 255);

class TextBoxPage : public StylePageFixture::StylePageFixture {
 protected:
  std::shared_ptr<GText> add_box(const ElementColor& text_color, bool filled) {
    auto t = std::make_shared<GText>();
    core->add_element(t);
    t->set_point(GText::kPointCenter, GPoint(300, 200));
    t->set_text("Riss");
    t->set_text_color(text_color);
    t->set_fill_background(filled);
    t->set_background_opacity(150);
    settle();
    return t;
  }
};

TEST_F(TextBoxPage, BuildingShowsTheBoxWithoutWriting) {
  struct Case {
    const char* name;
    bool filled;
    GText::Alignment alignment;
    int shown_alignment;
  };
  const Case cases[] = {
      {"no background, left", false, GText::align_left, 0},
      {"a background, right", true, GText::align_right, 2},
      {"block shows centred", true, GText::align_block, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto t = add_box(kDark, c.filled);
    t->set_text_alignment(c.alignment);
    settle();
    const std::string before = json_of(*t);
    const int32_t history = steps();
    {
      StylePage_TextBox page(nullptr, t);
      EXPECT_EQ(page.alignment()->currentIndex(), c.shown_alignment);
      EXPECT_EQ(page.background_opacity()->isEnabled(), c.filled);
      EXPECT_EQ(page.background_opacity()->value(), 150);
      EXPECT_EQ(page.background()->get_shown_color() == StyleWidget_Color::transparent(), !c.filled);
      EXPECT_EQ(page.show_border()->isChecked(), t->get_show_border());
      EXPECT_EQ(page.show_arrows()->isChecked(), t->get_show_arrows());
      EXPECT_EQ(page.text_outline()->isChecked(), t->get_text_outline_width() > 0);
    }
    EXPECT_EQ(steps(), history);
    EXPECT_EQ(json_of(*t), before);
  }
}

TEST_F(TextBoxPage, TheAlignmentItemsWriteOnlyWhatThePageShowsAnew) {
  const auto t = add_box(kDark, true);
  t->set_text_alignment(GText::align_block);
  settle();
  StylePage_TextBox page(nullptr, t);
  const int32_t history = steps();
  page.alignment()->setCurrentIndex(1);  // "Center" is shown already
  EXPECT_EQ(t->get_text_alignment(), GText::align_block);
  EXPECT_EQ(steps(), history);
  page.alignment()->setCurrentIndex(0);
  EXPECT_EQ(t->get_text_alignment(), GText::align_left);
  EXPECT_EQ(steps(), history + 1);
  EXPECT_TRUE(last_step_is("gtext:text-alignment", *t));
}

TEST_F(TextBoxPage, TheBackgroundRowSwitchesTheFill) {
  const auto t = add_box(kDark, false);
  StylePage_TextBox page(nullptr, t);
  page.show();
  EXPECT_FALSE(page.background_opacity()->isEnabled());
  const int32_t history = steps();
  const ElementColor picked = ::StylePageFixture::choose_color(*page.background(), nullptr, 3);
  EXPECT_TRUE(t->get_fill_background());
  EXPECT_EQ(t->get_background_color(), picked);
  EXPECT_TRUE(page.background_opacity()->isEnabled());
  EXPECT_EQ(steps(), history + 2);  // the colour, then the fill
  EXPECT_TRUE(last_step_is("gtext:fill-background", *t));
  ::StylePageFixture::choose_color(*page.background(), "Transparent");
  EXPECT_FALSE(t->get_fill_background());
  EXPECT_FALSE(page.background_opacity()->isEnabled());
  EXPECT_EQ(t->get_background_opacity(), 150);
}

TEST_F(TextBoxPage, TheAutomaticBackgroundContrastsTheText) {
  struct Case {
    const char* name;
    ElementColor text;
    uint32_t rgb;  // the background drawn, 0xRRGGBB
  };
  const Case cases[] = {
      {"white text", kWhite, 0x000000},
      {"dark text", kDark, 0xE0E0E0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto t = add_box(c.text, false);
    t->set_background_color(ElementColor::from_index(3));
    settle();
    StylePage_TextBox page(nullptr, t);
    page.show();
    ::StylePageFixture::choose_color(*page.background(), "Automatic");
    EXPECT_TRUE(t->get_fill_background());
    EXPECT_TRUE(t->get_automatic_background_color());
    const ElementColor drawn = t->get_background_color().resolved(false, 0, false);
    EXPECT_EQ((uint32_t{drawn.get_red()} << 16) | (uint32_t{drawn.get_green()} << 8) | drawn.get_blue(), c.rgb);
    EXPECT_EQ(page.background()->get_shown_kind(), ColorKind_Automatic);
    EXPECT_TRUE(page.background_opacity()->isEnabled());
  }
}

TEST_F(TextBoxPage, MasterColorMakesTheTextFollowTheMainColour) {
  const auto t = add_box(kDark, false);
  StylePage_TextBox page(nullptr, t);
  page.show();
  EXPECT_EQ(page.text_color()->get_extras(), static_cast<uint32_t>(ColorExtra_MasterColor));
  ::StylePageFixture::choose_color(*page.text_color(), "Master color");
  EXPECT_TRUE(t->get_automatic_text_color());
  t->set_color(ElementColor::from_index(5));
  EXPECT_EQ(t->get_text_color(), ElementColor::from_index(5));
  EXPECT_EQ(page.text_color()->get_shown_color(), ElementColor::from_index(5));
}

TEST_F(TextBoxPage, TheOutlineBoxGivesTheComputedWidth) {
  struct Case {
    const char* name;
    double base_size, magnification, stored;
    double after;  // after unchecking and checking again
  };
  const Case cases[] = {
      {"size 10 at 150 %", 10, 1.5, 0.0, 0.75},
      {"size 40", 40, 1.0, 0.0, 1.0},
      {"an outline of 0.3 is replaced", 10, 1.0, 0.3, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto t = add_box(kDark, false);
    t->set_font_base_size(c.base_size);
    t->set_font_magnification(c.magnification);
    t->set_text_outline_width(c.stored);
    settle();
    StylePage_TextBox page(nullptr, t);
    page.show();
    if (page.text_outline()->isChecked()) QTest::keyClick(page.text_outline(), Qt::Key_Space);
    EXPECT_EQ(t->get_text_outline_width(), 0.0);
    QTest::keyClick(page.text_outline(), Qt::Key_Space);
    EXPECT_NEAR(t->get_text_outline_width(), c.after, 1e-6);
    EXPECT_TRUE(last_step_is("gtext:text-outline-width", *t));
  }
}

TEST_F(TextBoxPage, TheBoxesAreOneStepEach) {
  struct Case {
    const char* name;
    QCheckBox* (StylePage_TextBox::*box)() const;
    bool (GText::*shown)() const;
    const char* step;
  };
  const Case cases[] = {
      {"arrows", &StylePage_TextBox::show_arrows, &GText::get_show_arrows, "gtext:arrows"},
      {"border", &StylePage_TextBox::show_border, &GText::get_show_border, "gtext:border"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto t = add_box(kDark, true);
    const bool before = ((*t).*c.shown)();
    StylePage_TextBox page(nullptr, t);
    page.show();
    const int32_t history = steps();
    QTest::keyClick((page.*c.box)(), Qt::Key_Space);
    EXPECT_EQ(((*t).*c.shown)(), !before);
    EXPECT_EQ(steps(), history + 1);
    EXPECT_TRUE(last_step_is(c.step, *t));
  }
  // One drag of the opacity slider is one step.
  const auto t = add_box(kDark, true);
  StylePage_TextBox page(nullptr, t);
  page.show();
  const int32_t history = steps();
  ::StylePageFixture::drag_across(page.background_opacity());
  EXPECT_EQ(t->get_background_opacity(), 255);
  EXPECT_EQ(steps(), history + 1);
  EXPECT_TRUE(last_step_is("gtext:set-background-opacity", *t));
}

}  // namespace StylePage_TextBoxTest
