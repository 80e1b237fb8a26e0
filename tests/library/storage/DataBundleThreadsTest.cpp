// The GUI thread and the render worker share a bundle: one saves the
// annotation and stores thumbnails and info values while the other copies
// the annotation and looks things up. Each copy must be one whole annotation.

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BundleFixtures.h"
#include "base/files/SysCalls.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/DataBundle.h"

using nlohmann::json;

namespace {

class DataBundleThreadsTest : public BundleTest {};

TEST_F(DataBundleThreadsTest, CopiesAndLookupsWhileAnotherThreadSaves) {
  const Path folder = dir_ / "shared";
  std::shared_ptr<DataBundle> bundle = DataBundle::create_new(folder.to_string(), false).value();
  ASSERT_TRUE(bundle);
  SysCalls sys = SysCalls::real();
  sys.fsync = [](int) { return 0; };
  SysCalls::Scoped scoped(sys);

  const int saves = 300;
  std::atomic<bool> done{false};
  std::atomic<int> write_errors{0};
  std::thread writer([&] {
    for (int n = 1; n <= saves; ++n) {
      const std::string tag = std::to_string(n);
      // Title, notes and elements belong together in every state.
      bundle->update_vnm_file([&](VNMFile& f) {
        f.document()["elements"] = json::array({{{"class", "textbox"}, {"id", n}}});
        f.set_user_notes(tag);
        f.set_title("title " + tag);
      });
      if (bundle->write_vnm_file()) ++write_errors;
      if (bundle->store_thumbnail({static_cast<uint8_t>(n)}, n, n, "image/jpeg")) ++write_errors;
      if (bundle->set_info_value("n", tag)) ++write_errors;
      if (n % 10 == 0) bundle->discard_cached_renders();
    }
    done = true;
  });

  int copies = 0, mismatched = 0, bad_info = 0;
  while (!done) {
    std::shared_ptr<VNMFile> copy = bundle->copy_vnm_file();
    ASSERT_TRUE(copy);
    const std::string notes = copy->get_user_notes();
    if (!notes.empty()) {
      const json& elements = copy->document()["elements"];
      if (copy->title != "title " + notes || !elements.is_array() || elements.size() != 1 ||
          elements[0]["id"] != std::stoi(notes))
        ++mismatched;
    }
    // A copy is the reader's own: changing it leaves the bundle's alone.
    copy->set_title("reader's");
    (void)copy->toJsonString();
    const std::string info = bundle->get_info_value("n");
    if (!info.empty() && (std::stoi(info) < 1 || std::stoi(info) > saves)) ++bad_info;
    (void)bundle->get_cached_thumbnail_path(64);
    (void)bundle->get_title();
    (void)bundle->list_files(1);
    ++copies;
  }
  writer.join();

  EXPECT_EQ(write_errors, 0);
  EXPECT_EQ(mismatched, 0);
  EXPECT_EQ(bad_info, 0);
  EXPECT_GT(copies, 0);
  EXPECT_EQ(bundle->get_title(), "title " + std::to_string(saves));
  EXPECT_EQ(bundle->get_info_value("n"), std::to_string(saves));
  EXPECT_EQ(read_annotation_json(folder / "annotation.vnm")["user-notes"], std::to_string(saves));
}

}  // namespace
