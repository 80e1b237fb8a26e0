// The main window's three reports reaching both docks with two documents
// open: an active element and its label, a deselection in the other
// document, and the closing of each editor window.

#include <gtest/gtest.h>

#include <QApplication>

#include "desktop/editor/EditorWindow.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/style/LabelDock.h"
#include "desktop/style/StyleDock.h"
#include "desktop/style/StylePage_Label_Text.h"
#include "desktop/support/ShellFixture.h"
#include "editcore/document/ElementPrototypes.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/elements/measure/GMeasure.h"

namespace MainWindowDocksTest {

class MainWindowDocks : public testing::Test, public ShellFixture {
 protected:
  EditorWindow* open(const std::string& title) {
    auto* window = new EditorWindow(&main.controller(), make_context(title));
    main.open_editor_window(window);
    window->ask_before_closing = false;
    return window;
  }
  static std::shared_ptr<GMeasure> add_measure(EditorWindow* w) {
    auto m = std::make_shared<GMeasure>();
    m->set_end_points(5, 5, 40, 20);
    w->get_editcore()->add_element(m);
    return m;
  }

  MainWindow main;
};

TEST_F(MainWindowDocks, BothDocksFollowTheReportsOfTheShownDocument) {
  EditorWindow* a = open("a");
  EditorWindow* b = open("b");
  EditCore* ca = a->get_editcore().get();
  EditCore* cb = b->get_editcore().get();
  const auto ma = add_measure(a);
  const auto mb = add_measure(b);
  StyleDock* style = main.style_dock_page();
  LabelDock* labels = main.label_dock_page();

  main.show_element_in_docks(ca, ma);
  main.show_label_in_dock(ca, ma, 0);
  EXPECT_EQ(style->get_element(), ma);
  ASSERT_TRUE(labels->get_page());
  EXPECT_EQ(labels->get_page()->get_label(), ma->get_label(0));

  // The other document deselects and reports no label: nothing changes.
  main.show_element_in_docks(cb, nullptr);
  main.show_label_in_dock(cb, nullptr, 0);
  EXPECT_EQ(style->get_element(), ma);
  EXPECT_EQ(labels->get_core(), ca);

  // Its element becomes active: the style dock shows it, its label follows.
  main.show_element_in_docks(cb, mb);
  main.show_label_in_dock(cb, mb, 0);
  EXPECT_EQ(style->get_core(), cb);
  EXPECT_EQ(labels->get_page()->get_label(), mb->get_label(0));

  // The window of the other document closes: both stay.
  EXPECT_TRUE(a->parentWidget()->close());
  QApplication::processEvents();
  EXPECT_EQ(style->get_element(), mb);
  EXPECT_TRUE(labels->get_page());
  // The shown one closes: both clear.
  EXPECT_TRUE(b->parentWidget()->close());
  QApplication::processEvents();
  EXPECT_EQ(style->get_element(), nullptr);
  EXPECT_FALSE(labels->get_page());
  EXPECT_EQ(labels->get_label_index(), -1);
}

// Shown on a full-HD screen, the style dock is as wide as its widest page:
// no page of a tool's element has its combo boxes or colour rows cut.
TEST_F(MainWindowDocks, TheStyleDockFitsEveryPage) {
  EditorWindow* a = open("a");
  main.resize(1920, 1080);
  main.show();
  QApplication::processEvents();
  EditCore* core = a->get_editcore().get();
  StyleDock* style = main.style_dock_page();
  ElementPrototypes prototypes;
  prototypes.create_defaults();
  int pages = 0;
  for (const std::shared_ptr<GElement>& element : prototypes.all()) {
    main.show_element_in_docks(core, element);
    QApplication::processEvents();
    if (!style->get_page()) continue;
    ++pages;
    EXPECT_GE(style->parentWidget()->width(), style->get_page()->sizeHint().width()) << element->get_class_name();
  }
  EXPECT_GT(pages, 10);
  main.show_element_in_docks(core, nullptr);
  EXPECT_TRUE(a->parentWidget()->close());
}

}  // namespace MainWindowDocksTest
