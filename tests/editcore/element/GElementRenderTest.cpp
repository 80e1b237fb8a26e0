#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editcore/element/BareElement.h"
#include "editcore/support/TestElementHost.h"

namespace {

// One rendering pass as the editing core runs it for one element: the
// snapshot it queued, or none.
std::shared_ptr<GElementRenderData> pass(GElement& e) {
  if (!e.has_changed_since_render()) return nullptr;
  auto data = e.create_render_data();
  e.set_issued_counter(data->change_counter);
  return data;
}

TEST(GElementRender, NewElementRendersOnceAtTheFirstPass) {
  BareElement e;
  auto first = pass(e);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->change_counter, 2);
  EXPECT_TRUE(first->changed);
  EXPECT_FALSE(first->prefers_immediate_rendering());
  EXPECT_EQ(pass(e), nullptr);
}

TEST(GElementRender, ChangesBetweenPassesMakeOneSnapshot) {
  BareElement e;
  e.needs_redraw();
  e.needs_redraw();
  e.needs_redraw();
  auto data = pass(e);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->change_counter, 5);
  EXPECT_FALSE(e.has_changed_since_render());
  EXPECT_EQ(pass(e), nullptr);
  e.needs_redraw();
  EXPECT_TRUE(e.has_changed_since_render());
}

TEST(GElementRender, BaseSnapshotCarriesTheCounter) {
  BareElement e;
  for (int i = 0; i < 7; ++i) e.needs_redraw();
  auto data = e.create_render_data();
  EXPECT_EQ(data->change_counter, 9);
  EXPECT_TRUE(data->changed);
  // Taking results back is the classes' business: the base changes nothing.
  e.take_render_results(data);
  EXPECT_EQ(e.get_taken_counter(), 0);
}

TEST(GElementRender, RedrawRequestsReachTheDocument) {
  TestElementHost host;
  auto e = std::make_shared<BareElement>();
  host.add(e);
  // Without a control: the counter still rises, nothing else happens.
  e->needs_redraw();
  EXPECT_EQ(e->get_change_counter(), 3);
  host.control = std::make_unique<TestUIControl>();
  e->needs_redraw();
  e->needs_redraw();
  EXPECT_EQ(host.control->renderings, 2);
  EXPECT_TRUE(host.redraw_requests.empty());
  // notify_changed redraws from the existing results: no new snapshot.
  e->notify_changed();
  EXPECT_EQ(host.redraw_requests, std::vector<int>{1});
  EXPECT_EQ(host.control->renderings, 2);
  EXPECT_EQ(e->get_change_counter(), 5);
}

TEST(GElementRender, WithoutDocumentNotifyDoesNothing) {
  BareElement e;
  e.notify_changed();
  EXPECT_EQ(e.get_change_counter(), 2);
  e.needs_redraw();
  EXPECT_EQ(e.get_change_counter(), 3);
}

}  // namespace
