/*
 * Answers file queries from annotations held in memory and from a folder listing taken once, in
 * the constructor. Both listing methods put the annotation's own name first, then the files it
 * refers to. The filename makers only build paths and create no file.
 */
#include "editcore/support/FakeAnnotationBundle.h"

#include "base/files/Directory.h"
#include "editcore/document/VNMFile.h"

FakeAnnotationBundle::FakeAnnotationBundle(Path folder_, std::string annotation_name_)
    : folder(std::move(folder_)), annotation_name(std::move(annotation_name_)) {
  // The leading :: picks the free function; a bare list_files would find the member, which takes
  // flags.
  VNResult<std::vector<std::string>> listed = ::list_files(folder);
  // A folder that cannot be listed leaves files_at_load empty, with no error reported.
  if (listed.ok())
    for (const std::string& file : listed.value()) files_at_load.push_back(Path(file).get_last_part());
}

VNErrorPtr FakeAnnotationBundle::read_vnm_file() {
  ++reads;
  return read_error;
}

std::vector<std::string> FakeAnnotationBundle::list_files(int32_t flags) {
  // Without bit 0 even the annotation's name is left out: flags 2 gives nothing, flags 3 gives the
  // names.
  if (!(flags & 1)) return {};
  std::vector<std::string> names{annotation_name};
  if (annotation) {
    for (const AuxiliaryFile& f : annotation->list_referenced_files(true, "FakeAnnotationBundle::list_files"))
      names.push_back(f.filename);
  }
  return names;
}

VNResult<std::vector<std::string>> FakeAnnotationBundle::list_files_on_disk() {
  if (on_disk_error) return on_disk_error;
  if (!on_disk) return list_files(1);
  std::vector<std::string> names{annotation_name};
  for (const AuxiliaryFile& f : on_disk->list_referenced_files(true, "FakeAnnotationBundle::list_files_on_disk"))
    names.push_back(f.filename);
  return names;
}

BoundingBox FakeAnnotationBundle::get_content_area() {
  if (!annotation) return BoundingBox(-500, -500, 1000, 1000);
  return annotation->get_content_area();
}

std::string FakeAnnotationBundle::make_detail_image_filename(const std::string& mime_type) {
  const std::string suffix = mime_type == "image/png" ? "png" : mime_type == "image/jpeg" ? "jpg" : "bin";
  // The counter is shared with make_audio_note_filename and rises before use: a first PNG gets
  // detail-1.png, an audio note after it audio-2.m4a.
  return (folder / ("detail-" + std::to_string(++names_made) + "." + suffix)).to_string();
}

std::string FakeAnnotationBundle::make_audio_note_filename() {
  return (folder / ("audio-" + std::to_string(++names_made) + ".m4a")).to_string();
}
