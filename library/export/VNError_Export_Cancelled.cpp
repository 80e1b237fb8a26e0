#include "library/export/VNError_Export_Cancelled.h"

VN_DEFINE_SIMPLE_ERROR(Export_Cancelled)

bool is_export_cancellation(const VNErrorPtr& error) {
  for (const VNError* e = error.get(); e; e = e->causes.empty() ? nullptr : e->causes.front().get())
    if (dynamic_cast<const VNError_Export_Cancelled*>(e)) return true;
  return false;
}
