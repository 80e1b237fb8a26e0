#pragma once
// The selection one export works on: chosen bundles and folders, each folder
// with its whole non-deleted content, and the root folder they lie in. It
// groups the images into batches and proposes a title and a PDF file name.
// A plain value used by one thread at a time.
//
// The rest of this folder: ImageExportSpec (format, size mode, title, logo and
// labels, with its preferences form); PdfExportSettings with its JSON and the
// PDF errors; ExportVNF for folder archives; ZipExportOptions; DxfWriter with
// export_dxf for an image's outlines; and the XLSX tables (XlsxExportRequest,
// write_tables_xlsx, write_table_xlsx over XlsxWorkbook, a libxlsxwriter
// workbook written in a temporary directory and put in place with the safe
// write).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "library/export/ExportBatch.h"
#include "library/export/ExportImagesSetNode.h"

class DataEntity;
class ProjectFolder;
class StringSortingPredicate;

class ExportImagesSet {
 public:
  int32_t sorting_criterion = 0;                    // an EntitySortCriterion; 0: the collected order
  int32_t sorting_direction = 1;                    // 1 ascending, 2 descending
  StringSortingPredicate* string_comparator = nullptr;  // not owned; null: the collected order

  // Adds entity (with a folder's whole content) unless it is deleted; the
  // error of a failed folder listing, and then no node is added.
  VNErrorPtr list_entities_for_export(const std::shared_ptr<DataEntity>& entity);

  // Exactly one entity was added.
  bool is_single_entity() const { return nodes_.size() == 1; }
  // Exactly one entity was added and it is a folder.
  bool is_single_folder() const;
  // The single folder, else the parent folder of the first entity added (may be empty).
  std::shared_ptr<ProjectFolder> get_root_folder() const;
  // Whether entity is, or lies below, an added entity.
  bool contains(const std::shared_ptr<DataEntity>& entity) const;
  // The single entity's title, else default_title at the top of the library,
  // else the root folder's title. Kept until the next entity is added.
  std::string get_proposed_title(const std::string& default_title);
  // The proposed title (default "vindral") plus ".pdf", made a valid file name.
  std::string get_proposed_pdf_filename();
  // Every image in depth-first order, in one batch without folder or title.
  ExportBatch create_flat_batch() const;
  // One batch per folder, depth first and pre-order, starting with the root
  // folder's batch of the images added directly.
  std::vector<ExportBatch> create_batch_list() const;

  // The added entities in the order they were added.
  const std::vector<ExportImagesSetNode>& get_nodes() const { return nodes_; }
  // Folders and images collected, nested ones included.
  int32_t get_folder_count() const { return folder_count_; }
  int32_t get_image_count() const { return image_count_; }

 private:
  VNErrorPtr collect(const std::shared_ptr<DataEntity>& entity, ExportImagesSetNode& node);
  Path root_path() const;
  std::vector<ExportImagesSetNode> sorted(const std::vector<ExportImagesSetNode>& level) const;
  ExportBatchEntry make_entry(const std::shared_ptr<DataEntity>& entity, const char* debug_tag) const;
  void add_flat_entries(const std::vector<ExportImagesSetNode>& level, ExportBatch& batch) const;
  void add_batches(const std::vector<ExportImagesSetNode>& level, const std::shared_ptr<ProjectFolder>& folder,
                   std::vector<ExportBatch>& list) const;

  std::shared_ptr<ProjectFolder> root_folder_;
  std::vector<ExportImagesSetNode> nodes_;
  int32_t folder_count_ = 0;
  int32_t image_count_ = 0;
  std::string proposed_title_;
};
