#pragma once
// Update information whose ignore choice lives in the system settings store,
// group "upgrade".

#include "desktop/update/UpdateInfo.h"

class UpdateInfo_Qt : public UpdateInfo {
 public:
  // Writes "autoskip-version" and "autoskip-channel".
  void store_autoskip(const UpdateAutoskip& autoskip) override;
  // A stored version that is not a number from 1 to 2^32 - 1 reads as 0.
  UpdateAutoskip load_autoskip() override;
};
