#pragma once
// A library bundle for editing-core tests: a folder, a title and an
// annotation held in memory; reading the annotation fails when a test says
// so. list_files names the annotation file and the files it refers to; the
// files at load are the folder's when the bundle is made.

#include <memory>
#include <string>
#include <vector>

#include "editcore/document/AnnotationBundle.h"

class FakeAnnotationBundle : public AnnotationBundle {
 public:
  explicit FakeAnnotationBundle(Path folder, std::string annotation_name = "annotation.vnm");

  Path get_path() override { return folder; }
  std::string get_title() override { return title; }
  std::shared_ptr<VNMFile> get_vnm_file() override { return annotation; }
  // Fails with read_error when one is set; else keeps the annotation.
  VNErrorPtr read_vnm_file() override;
  VNErrorPtr write_vnm_file() override { return nullptr; }
  std::vector<std::string> list_files(int32_t flags) override;
  std::vector<std::string> list_files_at_load() override { return files_at_load; }
  // Fails with on_disk_error when one is set; else the files on_disk names,
  // or list_files' without it.
  VNResult<std::vector<std::string>> list_files_on_disk() override;
  BoundingBox get_content_area() override;
  void discard_cached_renders() override { ++discards; }
  // "detail-<n>.<suffix>" and "audio-<n>.m4a" in the folder, n counting up.
  std::string make_detail_image_filename(const std::string& mime_type) override;
  std::string make_audio_note_filename() override;

  Path folder;
  std::string annotation_name;
  std::string title;
  std::shared_ptr<VNMFile> annotation;  // null: not loaded
  VNErrorPtr read_error;                // set: read_vnm_file fails with it
  std::shared_ptr<VNMFile> on_disk;     // the annotation file as another program left it; null: as loaded
  VNErrorPtr on_disk_error;             // set: the file on disk does not read
  std::vector<std::string> files_at_load;
  int reads = 0;
  int discards = 0;
  int names_made = 0;
};
