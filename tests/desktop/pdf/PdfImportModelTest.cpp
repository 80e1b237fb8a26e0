#include "desktop/pdf/PdfImportModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <QApplication>
#include <QListView>
#include <QScrollBar>

#include "GatedPdfReader.h"
#include "base/core/Path.h"
#include "desktop/pdf/PdfImportItemDelegate.h"
#include "media/pdf/PdfReader_Poppler.h"
#include "media/support/TestPdfs.h"
#include "support/FsScratch.h"
#include "support/QtSpin.h"

namespace {

using Sizes = std::vector<std::pair<double, double>>;

const PdfImportModel::PageSize kA4{kA4Width, kA4Height};
const PdfImportModel::PageSize kLetter{kLetterWidth, kLetterHeight};

class PdfImportModelTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new FsScratchDir();
    ASSERT_TRUE(write_test_pdf(file("long.pdf"), uniform_pages(200, kA4Width, kA4Height)));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string file(const std::string& name) { return (*dir_ / name).to_string(); }

  // A document of pages of these sizes, the first one red.
  static std::string document(const std::vector<PdfImportModel::PageSize>& sizes) {
    std::vector<TestPdfPage> pages;
    for (const auto& s : sizes) pages.push_back({s.first, s.second, TestPdfContent::Blank});
    pages[0].content = TestPdfContent::Red;
    const std::string path = file("doc" + std::to_string(next_++) + ".pdf");
    EXPECT_TRUE(write_test_pdf(path, pages));
    return path;
  }

  static FsScratchDir* dir_;
  static int next_;
};
FsScratchDir* PdfImportModelTest::dir_ = nullptr;
int PdfImportModelTest::next_ = 0;

// Records what the model announces, on the test's (GUI) thread.
struct Announcements {
  explicit Announcements(PdfImportModel& model) {
    QObject::connect(&model, &PdfImportModel::page_loaded, &model,
                     [this](int idx, int n) { loaded.push_back({idx, n}); });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                     [this](const QModelIndex& a, const QModelIndex& b) {
                       EXPECT_EQ(a, b);
                       changed_rows.push_back(a.row());
                     });
  }
  std::vector<int> indexes() const {
    std::vector<int> out;
    for (const auto& l : loaded) out.push_back(l.first);
    return out;
  }
  std::vector<std::pair<int, int>> loaded;
  int resets = 0;
  std::vector<int> changed_rows;
};

// Lets the thread run through every page, waits for its end and hands over the queued signals.
void finish(PdfImportModel& model, GatedPdfReader& gate) {
  gate.open();
  // Once the last page is taken, stopping only waits for it.
  gate.wait_for_loads(size_t(model.rowCount()));
  model.stop_thumbnail_thread();
  QCoreApplication::processEvents();
}

TEST_F(PdfImportModelTest, ConstructorReturnsBeforeAnyPageIsRendered) {
  PdfReader_Poppler reader;
  ASSERT_TRUE(reader.load_document(Path(file("long.pdf"))).ok());
  GatedPdfReader gate(reader, 0);
  // The thread is held at its first page: a constructor that waited for it would never return.
  PdfImportModel model(&gate, 32);
  model.start_thumbnail_thread();
  GateOpener opener(gate);
  Announcements seen(model);
  EXPECT_EQ(model.rowCount(), 200);
  EXPECT_FALSE(model.get_page_size_estimate(199).has_value());
  gate.wait_until_held();
  EXPECT_EQ(gate.loads(), std::vector<int32_t>{0});
  gate.open();
  ASSERT_TRUE(spin_until([&] { return !seen.loaded.empty() && seen.loaded.back().second == 200; }, 120000));
  EXPECT_EQ(seen.loaded.size(), 200u);
  EXPECT_EQ(seen.loaded.front(), std::make_pair(-1, 1));
}

// Nothing renders before the start, so a view that connects to the reports
// after making the model misses none of them.
TEST_F(PdfImportModelTest, PagesWaitForTheStart) {
  PdfReader_Poppler reader;
  ASSERT_TRUE(reader.load_document(Path(document({kA4, kA4, kA4}))).ok());
  PdfImportModel model(&reader, 32);
  Announcements seen(model);
  spin_until([] { return false; }, 300);  // time a started thread would have used
  EXPECT_TRUE(seen.loaded.empty());
  EXPECT_FALSE(model.get_page_size_estimate(0).has_value());
  model.start_thumbnail_thread();
  ASSERT_TRUE(spin_until([&] { return seen.loaded.size() == 3; }, 60000));
  EXPECT_EQ(seen.loaded.back().second, 3);
  model.stop_thumbnail_thread();
}

TEST_F(PdfImportModelTest, AskedTilesJumpTheQueue) {
  const struct {
    const char* name;
    std::vector<int> asked;       // get_thumbnail while the first page is held
    std::vector<int32_t> next;    // the loads after the first
  } cases[] = {
      {"last row", {199}, {199, 1, 2}},
      // The tile painted last goes first; all of them before the pages in between.
      {"visible tiles at the end", {196, 197, 198, 199}, {199, 198, 197, 196, 1}},
      {"asked twice", {150, 199, 150}, {150, 199, 1}},
      {"the page being rendered", {0}, {1, 2}},
      {"no such row", {-1, 200}, {1, 2}},
  };
  PdfReader_Poppler reader;
  ASSERT_TRUE(reader.load_document(Path(file("long.pdf"))).ok());
  for (const auto& c : cases) {
    GatedPdfReader gate(reader, 0);
    PdfImportModel model(&gate, 16);
    model.start_thumbnail_thread();
    GateOpener opener(gate);
    gate.wait_until_held();
    for (int row : c.asked) EXPECT_TRUE(model.get_thumbnail(row).isNull()) << c.name;
    gate.allow(int(c.next.size()) + 1);
    gate.wait_until_held();
    std::vector<int32_t> expected{0};
    expected.insert(expected.end(), c.next.begin(), c.next.end());
    std::vector<int32_t> loads = gate.loads();
    loads.resize(expected.size());  // without the one now held
    EXPECT_EQ(loads, expected) << c.name;
  }
}

TEST_F(PdfImportModelTest, ScrolledViewRendersVisibleTilesFirst) {
  PdfReader_Poppler reader;
  ASSERT_TRUE(reader.load_document(Path(file("long.pdf"))).ok());
  GatedPdfReader gate(reader, 0);
  PdfImportModel model(&gate, 64);
  model.start_thumbnail_thread();
  GateOpener opener(gate);
  PdfImportItemDelegate delegate(64);
  QListView view;
  view.setViewMode(QListView::IconMode);
  view.setResizeMode(QListView::Adjust);
  view.setUniformItemSizes(false);
  view.setItemDelegate(&delegate);
  view.setModel(&model);
  view.resize(400, 300);
  view.show();
  gate.wait_until_held();
  QCoreApplication::processEvents();
  view.scrollToBottom();
  // Painted at the end of the list, while the thread still holds the first page.
  view.viewport()->repaint();
  std::vector<int> visible;
  for (int row = 1; row < 200; ++row)
    if (view.viewport()->rect().intersects(view.visualRect(model.index(row)))) visible.push_back(row);
  ASSERT_FALSE(visible.empty());
  ASSERT_GT(visible.front(), 100);
  gate.allow(int(visible.size()) + 1);
  gate.wait_until_held();
  std::vector<int32_t> next = gate.loads();
  next.erase(next.begin());
  next.pop_back();
  std::sort(next.begin(), next.end());
  EXPECT_EQ(std::vector<int>(next.begin(), next.end()), visible);
  view.setModel(nullptr);
}

TEST_F(PdfImportModelTest, ResetsAndRowUpdates) {
  const struct {
    const char* name;
    std::vector<PdfImportModel::PageSize> pages;
    std::set<int32_t> failing;
    std::vector<int> announced;  // page_idx of each page_loaded
    std::vector<int> counts;     // num_total_pages_loaded of each
  } cases[] = {
      {"one size", {kA4, kA4, kA4, kA4}, {}, {-1, 1, 2, 3}, {1, 2, 3, 4}},
      {"two sizes", {kA4, kLetter, kA4, kLetter, kLetter, kA4}, {}, {-1, -1, 2, -1, -1, -1}, {1, 2, 3, 4, 5, 6}},
      {"the first seen wins a tie", {kLetter, kA4, kA4, kA4}, {}, {-1, -1, -1, 3}, {1, 2, 3, 4}},
      {"a failing page is not announced", {kA4, kA4, kA4}, {1}, {-1, 2}, {1, 3}},
      {"failing last pages", {kA4, kA4, kA4}, {1, 2}, {-1}, {1}},
  };
  for (const auto& c : cases) {
    PdfReader_Poppler reader;
    ASSERT_TRUE(reader.load_document(Path(document(c.pages))).ok());
    GatedPdfReader gate(reader, 0);
    gate.fail_pages(c.failing);
    PdfImportModel model(&gate, 24);
    model.start_thumbnail_thread();
    GateOpener opener(gate);
    Announcements seen(model);
    finish(model, gate);
    EXPECT_EQ(seen.indexes(), c.announced) << c.name;
    std::vector<int> counts;
    for (const auto& l : seen.loaded) counts.push_back(l.second);
    EXPECT_EQ(counts, c.counts) << c.name;
    const int resets = int(std::count(c.announced.begin(), c.announced.end(), -1));
    EXPECT_EQ(seen.resets, resets) << c.name;
    std::vector<int> rows;
    for (int i : c.announced)
      if (i >= 0) rows.push_back(i);
    EXPECT_EQ(seen.changed_rows, rows) << c.name;
    for (int32_t row : c.failing) {
      EXPECT_TRUE(model.get_thumbnail(row).isNull()) << c.name;
      // Its size comes from the others.
      EXPECT_EQ(model.get_page_size_estimate(row), std::optional<PdfImportModel::PageSize>(kA4)) << c.name;
    }
  }
}

TEST_F(PdfImportModelTest, SizeEstimates) {
  const struct {
    const char* name;
    std::vector<PdfImportModel::PageSize> pages;
    int loaded;  // pages finished before the thread is held
    std::optional<PdfImportModel::PageSize> unloaded;
  } cases[] = {
      {"nothing loaded", {kA4, kA4}, 0, std::nullopt},
      {"one A4", {kA4, kLetter, kLetter}, 1, kA4},
      {"tie: first seen", {kA4, kLetter, kLetter, kLetter}, 2, kA4},
      {"tie the other way", {kLetter, kA4, kA4, kA4}, 2, kLetter},
      {"most seen", {kA4, kLetter, kLetter, kA4}, 3, kLetter},
  };
  for (const auto& c : cases) {
    PdfReader_Poppler reader;
    ASSERT_TRUE(reader.load_document(Path(document(c.pages))).ok());
    GatedPdfReader gate(reader, c.loaded);
    PdfImportModel model(&gate, 24);
    model.start_thumbnail_thread();
    GateOpener opener(gate);
    gate.wait_until_held();
    const int last = int(c.pages.size()) - 1;
    EXPECT_EQ(model.get_page_size_estimate(last), c.unloaded) << c.name;
    for (int row = 0; row < c.loaded; ++row)
      EXPECT_EQ(model.get_page_size_estimate(row), std::optional<PdfImportModel::PageSize>(c.pages[size_t(row)]))
          << c.name << " row " << row;
    finish(model, gate);
    // Once loaded, every row has its own size.
    EXPECT_EQ(model.get_page_size_estimate(last), std::optional<PdfImportModel::PageSize>(c.pages.back())) << c.name;
  }
}

TEST_F(PdfImportModelTest, ThumbnailsAndData) {
  PdfReader_Poppler reader;
  ASSERT_TRUE(reader.load_document(Path(document({kA4, kLetter}))).ok());
  GatedPdfReader gate(reader, 0);
  PdfImportModel model(&gate, 128);
  model.start_thumbnail_thread();
  GateOpener opener(gate);
  finish(model, gate);
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.rowCount(model.index(0)), 0);
  EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), "0");
  EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), "1");
  EXPECT_EQ(model.data(model.index(1), Qt::SizeHintRole).toSize(), QSize(160, 120));
  EXPECT_FALSE(model.data(model.index(1), Qt::DecorationRole).isValid());
  const QPixmap red = model.get_thumbnail(0);
  ASSERT_FALSE(red.isNull());
  EXPECT_EQ(red.size(), QSize(128, 181));
  EXPECT_EQ(red.toImage().pixel(64, 90), qRgb(255, 0, 0));
  // The second time from the GUI thread's own pixmap.
  EXPECT_EQ(model.get_thumbnail(0).cacheKey(), red.cacheKey());
  const QPixmap blank = model.get_thumbnail(1);
  EXPECT_EQ(blank.size(), QSize(128, 166));
  EXPECT_EQ(blank.toImage().pixel(64, 80), qRgb(255, 255, 255));
}

// A page far taller than wide is drawn at most four widths high, narrower,
// instead of a bitmap of 128 x 4,096,000 pixels; its size stays the page's.
TEST_F(PdfImportModelTest, TallPagesAreDrawnNarrower) {
  const struct {
    const char* label;
    PdfImportModel::PageSize size;
    QSize thumbnail;
  } cases[] = {
      {"a sliver", {1, 32000}, QSize(1, 512)},
      {"a strip", {100, 800}, QSize(64, 512)},
      {"four widths high", {100, 400}, QSize(128, 512)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PdfReader_Poppler reader;
    ASSERT_TRUE(reader.load_document(Path(document({c.size}))).ok());
    GatedPdfReader gate(reader, 0);
    PdfImportModel model(&gate, 128);
    model.start_thumbnail_thread();
    GateOpener opener(gate);
    finish(model, gate);
    EXPECT_EQ(model.get_thumbnail(0).size(), c.thumbnail);
    EXPECT_EQ(model.get_page_size_estimate(0), c.size);
  }
}

// Opens the gate from another thread a little after the caller has said it
// is about to stop the model: the stop holds the thread's page until then,
// and by then it has emptied the queue. (The pause orders the two threads;
// nothing here measures time.)
class OpenAfterStop {
 public:
  explicit OpenAfterStop(GatedPdfReader& gate)
      : opener_([this, &gate] {
          while (!stopping_) std::this_thread::yield();
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          gate.open();
        }) {}
  ~OpenAfterStop() {
    stopping_ = true;
    opener_.join();
  }
  // Called right before the stop.
  void stopping() { stopping_ = true; }

 private:
  std::atomic<bool> stopping_{false};
  std::thread opener_;
};

TEST_F(PdfImportModelTest, StoppingTheThread) {
  PdfReader_Poppler reader;
  ASSERT_TRUE(reader.load_document(Path(file("long.pdf"))).ok());
  {
    // Held at the first page until the announcements are listened to, so
    // that no page is announced before; then two pages pass.
    GatedPdfReader gate(reader, 0);
    PdfImportModel model(&gate, 16);
    model.start_thumbnail_thread();
    GateOpener opener(gate);
    Announcements seen(model);
    gate.allow(2);
    gate.wait_until_held();
    // The page being loaded when the stop comes is finished; nothing after it is started.
    {
      OpenAfterStop later(gate);
      later.stopping();
      model.stop_thumbnail_thread();
    }
    EXPECT_EQ(gate.loads(), (std::vector<int32_t>{0, 1, 2}));
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.indexes(), (std::vector<int>{-1, 1, 2}));
    // Once stopped, asking for a tile starts nothing, and the reader is free.
    EXPECT_TRUE(model.get_thumbnail(199).isNull());
    model.stop_thumbnail_thread();
    EXPECT_EQ(gate.loads().size(), 3u);
    EXPECT_TRUE(reader.load_page(199).ok());
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.loaded.size(), 3u);
    EXPECT_FALSE(model.get_page_size_estimate(199) == std::nullopt);
  }
  {
    // The destructor stops a running thread the same way.
    GatedPdfReader gate(reader, 1);
    auto model = std::make_unique<PdfImportModel>(&gate, 16);
    model->start_thumbnail_thread();
    GateOpener opener(gate);
    gate.wait_until_held();
    {
      OpenAfterStop later(gate);
      later.stopping();
      model.reset();
    }
    EXPECT_EQ(gate.loads(), (std::vector<int32_t>{0, 1}));
  }
}

}  // namespace
