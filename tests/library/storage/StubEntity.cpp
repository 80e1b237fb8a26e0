#include "StubEntity.h"

#include "base/core/VNError_InternalError.h"

VNErrorPtr StubEntity::set_title(const std::string& title) {
  if (title_writes_left == 0) return std::make_shared<VNError_InternalError>("title not writable");
  if (title_writes_left > 0) --title_writes_left;
  title_ = title;
  return VNErrorPtr();
}
