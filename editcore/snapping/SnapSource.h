#pragma once
// What the snap collectors read of the document whose elements offer
// targets. The editing core implements it.

#include <cstdint>
#include <memory>
#include <vector>

class GElement;
class GLBackgroundImage;

class SnapSource {
 public:
  virtual ~SnapSource() = default;
  // The document's elements in drawing order.
  virtual const std::vector<std::shared_ptr<GElement>>& get_elements() const = 0;
  // The document's background; empty without one.
  virtual std::shared_ptr<GLBackgroundImage> get_background() const = 0;
  // How many of the document's elements are references.
  virtual int32_t count_references() const = 0;
};
