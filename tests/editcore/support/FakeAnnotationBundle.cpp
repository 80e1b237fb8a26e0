#include "editcore/support/FakeAnnotationBundle.h"

#include "editcore/document/VNMFile.h"

FakeAnnotationBundle::FakeAnnotationBundle(Path folder_, std::string annotation_name_)
    : folder(std::move(folder_)), annotation_name(std::move(annotation_name_)) {}

VNErrorPtr FakeAnnotationBundle::read_vnm_file() {
  ++reads;
  return read_error;
}

std::vector<std::string> FakeAnnotationBundle::list_files(int32_t flags) {
  if (!(flags & 1)) return {};
  std::vector<std::string> names{annotation_name};
  if (annotation) {
    for (const AuxiliaryFile& f : annotation->list_referenced_files(true, "FakeAnnotationBundle::list_files"))
      names.push_back(f.filename);
  }
  return names;
}

BoundingBox FakeAnnotationBundle::get_content_area() {
  if (!annotation) return BoundingBox(-500, -500, 1000, 1000);
  return annotation->get_content_area();
}
