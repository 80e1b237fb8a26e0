#pragma once
// What the dimension string's tests share: the element fixture's EditCore
// (FreeSans labels, recording graphics and control), strings built through
// the element's own operations, references of three kinds, and a view of the
// stored model for the states only a damaged file gives.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/support/PerspectiveReference.h"
#include "support/CrashLogRecorder.h"

// Opens the stored model to the tests.
class OpenDimString : public GDimString {
 public:
  using GDimString::element_mutex;
  using GDimString::stored_chains;
  using GDimString::stored_markers;
};

class DimStringFixture : public ElementFixture {
 public:
  // A string from p0 to p1 with its first chain (and its two markers), added;
  // more markers at the given positions (0 at p0, 1 at p1).
  std::shared_ptr<OpenDimString> add_string(const GPoint& p0, const GPoint& p1, bool cumulative = false,
                                            const std::vector<double>& positions = {}) {
    auto s = std::make_shared<OpenDimString>();
    core->add_element(s);
    s->init_first_chain(cumulative);
    s->set_base_line(p0, p1);
    const int32_t chain = s->get_chains().front().id;
    for (double t : positions) s->add_marker(chain, t * s->get_base_length_plane());
    return s;
  }
  // The markers' ids in their order.
  static std::vector<int32_t> marker_ids(const GDimString& s) {
    std::vector<int32_t> out;
    for (const auto& m : s.get_markers()) out.push_back(m.id);
    return out;
  }
  // Each live segment of chain index c as {from, to} marker ids.
  static std::vector<std::pair<int32_t, int32_t>> spans(const GDimString& s, size_t c = 0) {
    std::vector<std::pair<int32_t, int32_t>> out;
    const auto chains = s.get_chains();
    if (c >= chains.size()) return out;
    for (const auto& seg : chains[c].segments)
      if (!seg.retired) out.emplace_back(seg.from_marker, seg.to_marker);
    return out;
  }
  static std::vector<int32_t> segment_ids(const GDimString& s, size_t c = 0) {
    std::vector<int32_t> out;
    const auto chains = s.get_chains();
    if (c >= chains.size()) return out;
    for (const auto& seg : chains[c].segments) out.push_back(seg.id);
    return out;
  }
  std::shared_ptr<PerspectiveReference> add_perspective(bool valid = true) {
    auto r = std::make_shared<PerspectiveReference>();
    r->valid = valid;
    core->add_element(r);
    return r;
  }
};
