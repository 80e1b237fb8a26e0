#pragma once
// Graphics for label tests: an optional font manager and polygon draw data
// that record what they are given; every draw data made is kept.

#include <memory>
#include <vector>

#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "editcore/support/FakeFontManager.h"

class FakeGraphics : public EditCoreGraphics {
 public:
  std::shared_ptr<FontManager> getFontManager() override { return fonts; }
  std::shared_ptr<ClipperDrawData> createPolygonDrawData() override {
    auto data = std::make_shared<FakeClipperDrawData>();
    made.push_back(data);
    return data;
  }

  std::shared_ptr<FakeFontManager> fonts = std::make_shared<FakeFontManager>();  // null: no fonts
  std::vector<std::shared_ptr<FakeClipperDrawData>> made;
};
