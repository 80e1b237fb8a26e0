#include "library/templates/ExportTableSpecs.h"

#include <algorithm>

#include "editcore/document/EntityTemplate.h"
#include "library/export/ExportImagesSet.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ImageLibrary.h"

std::vector<std::shared_ptr<EntityTemplate>> list_image_templates(const ExportBatchEntry& image) {
  ImageLibrary* library = ImageLibrary::get_instance();
  if (!library || library->get_state() != 1 || !image.bundle) return {};
  std::vector<std::shared_ptr<EntityTemplate>> templates = image.bundle->get_templates();
  if (templates.size() > 1) templates.resize(1);
  if (!templates.empty() && !templates.front()) templates.clear();
  return templates;
}

std::vector<std::shared_ptr<EntityTemplate>> collect_export_table_specs(const ExportImagesSet& set) {
  std::vector<std::shared_ptr<EntityTemplate>> found;
  for (const ExportBatchEntry& image : set.create_flat_batch().entries) {
    for (const auto& tmpl : list_image_templates(image)) {
      const bool known = std::any_of(found.begin(), found.end(),
                                     [&](const auto& t) { return t->get_id() == tmpl->get_id(); });
      if (!known) found.push_back(tmpl);
    }
  }
  return found;
}
