#pragma once
// What the results list's tests share: the counter fixture's EditCore with
// FreeSans measuring the lines, lists added to it, a measure that carries a
// tag value, and a photo background of known extent.

#include <memory>
#include <string>

#include <QImage>

#include "editcore/elements/counter/CounterFixture.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "support/FsScratch.h"

class ResultsListFixture : public CounterFixture {
 public:
  void SetUp() override {
    CounterFixture::SetUp();
    graphics->fonts = sans;
  }
  std::shared_ptr<GResultsList> add_list(const GPoint& anchor = GPoint(500, 500)) {
    UndoOp quiet = core->get_undo_history().suppress();
    auto list = std::make_shared<GResultsList>();
    list->setEditCore(core.get());
    list->set_anchor(anchor);
    core->add_element(list);
    return list;
  }
  // A measure whose tag property holds value.
  std::shared_ptr<GMeasure> add_tagged_measure(const std::string& key, const std::string& value) {
    UndoOp quiet = core->get_undo_history().suppress();
    auto m = std::make_shared<GMeasure>();
    core->add_element(m);
    m->set_point(0, GPoint(0, 0));
    m->set_point(1, GPoint(100, 0));
    MetaProperty p;
    p.set_id(key);
    p.set_enum(value);
    m->set_property(p);
    return m;
  }
  // A width x height photo from a file, one unit per pixel.
  std::shared_ptr<GLBackgroundImage_Native> photo(int width, int height) {
    const Path path = scratch / "photo.jpg";
    QImage(width, height, QImage::Format_RGB32).save(QString::fromStdString(path.to_string()), "JPG");
    auto made = GLBackgroundImage_Native::create_from_file(path, BkgImageLoadMode::Header);
    EXPECT_FALSE(made.get_error());
    return made.has_value() ? made.value() : nullptr;
  }
  static std::vector<std::string> names(const GResultsList& list) {
    std::vector<std::string> out;
    for (const auto& r : list.get_rows()) out.push_back(GResultsList::row_text(r));
    return out;
  }
  static const FakeClipperDrawData::Polygons* part(const ClipperDrawData* d, int32_t layer) {
    const auto* fake = dynamic_cast<const FakeClipperDrawData*>(d);
    if (!fake) return nullptr;
    for (const auto& p : fake->polygons)
      if (p.fill_layer == layer) return &p;
    return nullptr;
  }

  std::shared_ptr<FreeSansFonts> sans = std::make_shared<FreeSansFonts>();
  FsScratchDir scratch;
};
