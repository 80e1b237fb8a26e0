#include "editcore/document/AnnotationBundle.h"

#include "editcore/document/VNMFile.h"

// A bundle without a lock of its own (a test's, say) is used by one thread.
std::shared_ptr<VNMFile> AnnotationBundle::copy_vnm_file() {
  std::shared_ptr<VNMFile> annotation = get_vnm_file();
  return annotation ? std::make_shared<VNMFile>(*annotation) : nullptr;
}

bool AnnotationBundle::update_vnm_file(const std::function<void(VNMFile&)>& change) {
  std::shared_ptr<VNMFile> annotation = get_vnm_file();
  if (!annotation) return false;
  change(*annotation);
  return true;
}
