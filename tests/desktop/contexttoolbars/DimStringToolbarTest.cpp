// The dimension chain's command set on real chains: the mode menu's order
// and choices (no undo step), adding strings and swapping the orientation as
// one step each, the mode kept for a while after deselection and reset on the
// real timers, matched on the chain itself across two editing cores, and
// chains deleted while their commands or resets are pending.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QTimer>

#include "base/i18n/BuiltinCoreTexts.h"
#include "desktop/contexttoolbars/ContextToolbar_GDimString.h"
#include "desktop/toolbars/EditorContextToolbar.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "support/TestTranslations.h"

namespace DimStringToolbarTest {

using std::chrono::milliseconds;

// Short enough for the tests, long enough to select a chain again in time.
constexpr milliseconds kTestDelay{150};

struct Image {
  // A chain of two markers from (10, 50) to (190, 50), its creation settled.
  std::shared_ptr<GDimString> chain() {
    auto s = std::make_shared<GDimString>();
    core->add_element(s);
    s->init_first_chain(false);
    s->set_base_line(GPoint(10, 50), GPoint(190, 50));
    core->get_undo_history().mark_saved();
    return s;
  }
  int32_t steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  std::shared_ptr<EditCoreContext> context = std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport);
  std::shared_ptr<EditCore> core = context->get_editcore();
};

QImage picture(const QIcon& icon) { return icon.pixmap(24).toImage(); }

// Runs the event loop until done holds or a second has passed.
template <typename F>
bool wait_until(F done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// The reset timers still alive.
int live_timers() { return qApp->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly).size(); }

class DimStringBar : public testing::Test {
 protected:
  void SetUp() override {
    register_core_texts(translations.pool());
    ContextToolbar_GDimString::set_mode_reset_delay(kTestDelay);
  }
  void TearDown() override {
    bar.set_element(nullptr);
    // Lets every pending reset fall due, so no test leaves one to the next.
    wait_until([] { return ContextToolbar_GDimString::pending_mode_reset_count() == 0; });
    QCoreApplication::processEvents();
    ContextToolbar_GDimString::set_mode_reset_delay(ContextToolbar_GDimString::kModeResetDelay);
  }
  ContextToolbar_GDimString* show(const std::shared_ptr<GElement>& element) {
    bar.set_element(element);
    return dynamic_cast<ContextToolbar_GDimString*>(bar.get_command_set());
  }
  // Opens the mode menu, notes its entries and chooses entry pick (none with -1).
  QStringList run_menu(ContextToolbar_GDimString& set, int pick) {
    QStringList shown;
    set.set_menu_observer([&shown, pick](QMenu& menu) {
      for (QAction* a : menu.actions()) {
        shown << a->text();
        EXPECT_FALSE(a->icon().pixmap(24).isNull()) << a->text().toStdString();
      }
      QTimer::singleShot(0, &menu, [&menu, pick] {
        if (pick >= 0) menu.actions().at(pick)->trigger();
        menu.close();
      });
    });
    set.edit_mode_action()->trigger();
    return shown;
  }
  // Chooses mode through the menu.
  void choose(ContextToolbar_GDimString& set, int mode) {
    const int entry[] = {0, 1, 2, 3, 5, 4};
    run_menu(set, entry[mode]);
  }

  ScopedTranslationPool translations;
  EditorContextToolbar bar{nullptr};
  Image image;
};

TEST_F(DimStringBar, ShowsItsCommandsInOrderEachWithItsPicture) {
  const auto chain = image.chain();
  ASSERT_TRUE(show(chain));
  QStringList texts;
  for (QAction* a : bar.actions()) {
    texts << a->text();
    EXPECT_FALSE(a->icon().pixmap(24).isNull()) << a->text().toStdString();
  }
  EXPECT_EQ(texts, (QStringList{"Select edit mode", "Add string", "Add cumulative string", "Swap orientation"}));
  // A new chain starts in "set values".
  EXPECT_EQ(picture(bar.actions().at(0)->icon()), picture(ContextToolbar_GDimString::mode_icon(4)));
}

TEST_F(DimStringBar, ModeIconsAreTheSixModesAndNothingElse) {
  for (int mode = -1; mode <= 6; ++mode) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(ContextToolbar_GDimString::mode_icon(mode).isNull(), mode < 0 || mode > 5);
  }
}

TEST_F(DimStringBar, TheMenuListsGuideLinesBeforeSetValuesAndEachEntrySetsItsMode) {
  const auto chain = image.chain();
  ContextToolbar_GDimString* set = show(chain);
  ASSERT_TRUE(set);
  const int before = image.steps();
  struct Case {
    int entry;
    int mode;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 4}, {-1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    if (c.entry == 5) set->edit_mode_action()->setIcon(QIcon());  // shows the choice sets the picture
    EXPECT_EQ(run_menu(*set, c.entry), (QStringList{"Add measures", "Move measures", "Toggle segments", "Move strings",
                                                    "Guide lines lengths", "Set values"}));
    EXPECT_EQ(chain->get_edit_preset(), c.mode);
    EXPECT_EQ(picture(set->edit_mode_action()->icon()), picture(ContextToolbar_GDimString::mode_icon(c.mode)));
    EXPECT_EQ(image.steps(), before);  // a mode is no undo step
  }
}

TEST_F(DimStringBar, EachCommandIsOneUndoStep) {
  struct Case {
    const char* name;
    QAction* (ContextToolbar_GDimString::*action)() const;
    size_t chains;
    bool cumulative_last;
    bool swapped;
  };
  const Case cases[] = {
      {"add string", &ContextToolbar_GDimString::add_string_action, 2, false, false},
      {"add cumulative string", &ContextToolbar_GDimString::add_cumulative_string_action, 2, true, false},
      {"swap orientation", &ContextToolbar_GDimString::swap_orientation_action, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image fresh;
    const auto chain = fresh.chain();
    ContextToolbar_GDimString* set = show(chain);
    ASSERT_TRUE(set);
    const bool top = chain->get_markers_extend_at_top_side();
    const int before = fresh.steps();
    (set->*c.action)()->trigger();
    ASSERT_EQ(chain->get_chains().size(), c.chains);
    EXPECT_EQ(chain->get_chains().back().mode == GDimString::Cumulative, c.cumulative_last);
    EXPECT_EQ(chain->get_markers_extend_at_top_side(), top != c.swapped);
    EXPECT_EQ(fresh.steps(), before + 1);
    // Undo restores the chain as a new object.
    fresh.core->undo();
    EXPECT_EQ(fresh.steps(), before);
    const auto restored = std::dynamic_pointer_cast<GDimString>(fresh.core->get_element_by_id(chain->get_id()));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->get_chains().size(), 1u);
    EXPECT_EQ(restored->get_markers_extend_at_top_side(), top);
    bar.set_element(nullptr);
  }
}

TEST_F(DimStringBar, ADeletedChainsCommandsDoNothing) {
  auto chain = image.chain();
  ContextToolbar_GDimString* set = show(chain);
  ASSERT_TRUE(set);
  image.core->remove_element(chain);
  const std::weak_ptr<GDimString> gone = chain;
  chain.reset();
  ASSERT_TRUE(gone.expired());
  const int before = image.steps();
  bool menu_opened = false;
  set->set_menu_observer([&menu_opened](QMenu&) { menu_opened = true; });
  for (QAction* a : bar.actions()) a->trigger();
  EXPECT_FALSE(menu_opened);
  EXPECT_EQ(image.steps(), before);
  bar.set_element(nullptr);
  EXPECT_EQ(ContextToolbar_GDimString::pending_mode_reset_count(), 0);  // nothing to reset
}

TEST_F(DimStringBar, ADeselectedChainKeepsItsModeForTheDelayThenSetsValues) {
  struct Case {
    const char* name;
    bool wait_past_delay;
    int mode_after;
  };
  const Case cases[] = {
      {"selected again in time keeps its mode", false, 1},
      {"left alone falls back to set values", true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto chain = image.chain();
    const int before = image.steps();
    choose(*show(chain), 1);
    bar.set_element(nullptr);
    EXPECT_EQ(ContextToolbar_GDimString::pending_mode_reset_count(), 1);
    if (c.wait_past_delay) {
      EXPECT_TRUE(wait_until([&] { return chain->get_edit_preset() == 4; }));
    }
    EXPECT_EQ(chain->get_edit_preset(), c.mode_after);
    ContextToolbar_GDimString* set = show(chain);
    EXPECT_EQ(ContextToolbar_GDimString::pending_mode_reset_count(), 0);
    EXPECT_EQ(picture(set->edit_mode_action()->icon()), picture(ContextToolbar_GDimString::mode_icon(c.mode_after)));
    // The cancelled reset never falls due.
    wait_until([] { return false; });
    EXPECT_EQ(chain->get_edit_preset(), c.mode_after);
    EXPECT_EQ(image.steps(), before);
    bar.set_element(nullptr);
    wait_until([] { return ContextToolbar_GDimString::pending_mode_reset_count() == 0; });
  }
}

TEST_F(DimStringBar, AResetFollowsItsOwnChainNotAnotherCoresWithTheSameId) {
  Image other;
  const auto mine = image.chain();
  std::shared_ptr<GDimString> twin = other.chain();
  while (twin->get_id() < mine->get_id()) twin = other.chain();
  ASSERT_EQ(twin->get_id(), mine->get_id());

  choose(*show(twin), 2);
  choose(*show(mine), 1);
  // Deselecting mine for the twin schedules mine's reset; the twin's own,
  // scheduled when mine was selected, is cancelled by the twin alone.
  choose(*show(twin), 3);
  EXPECT_EQ(ContextToolbar_GDimString::pending_mode_reset_count(), 1);
  EXPECT_TRUE(wait_until([&] { return mine->get_edit_preset() == 4; }));
  EXPECT_EQ(twin->get_edit_preset(), 3);
  // Selecting mine while the twin's reset is pending leaves that reset alone.
  show(mine);
  EXPECT_EQ(ContextToolbar_GDimString::pending_mode_reset_count(), 1);
  EXPECT_TRUE(wait_until([&] { return twin->get_edit_preset() == 4; }));
}

TEST_F(DimStringBar, ADueResetLeavesNoEntryAndNoTimerEvenForADeletedChain) {
  const int timers = live_timers();
  for (const bool deleted : {false, true}) {
    SCOPED_TRACE(deleted);
    auto chain = image.chain();
    choose(*show(chain), 0);
    bar.set_element(nullptr);
    EXPECT_EQ(live_timers(), timers + 1);
    if (deleted) {
      image.core->remove_element(chain);
      chain.reset();
    }
    EXPECT_TRUE(wait_until([] { return ContextToolbar_GDimString::pending_mode_reset_count() == 0; }));
    EXPECT_TRUE(wait_until([&] { return live_timers() == timers; }));
    if (chain) {
      EXPECT_EQ(chain->get_edit_preset(), 4);
    }
  }
}

}  // namespace DimStringToolbarTest
