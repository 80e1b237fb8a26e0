#pragma once
// Which templates the images of an export use: what the table exports offer
// and how they resolve a stored (template id, table id) choice.

#include <memory>
#include <vector>

class EntityTemplate;
class ExportImagesSet;
struct ExportBatchEntry;

// The template of the image's annotation, none or one; none while the image
// library is not usable.
std::vector<std::shared_ptr<EntityTemplate>> list_image_templates(const ExportBatchEntry& image);
// One template per id over the set's images in batch order, the first object
// met for each id.
std::vector<std::shared_ptr<EntityTemplate>> collect_export_table_specs(const ExportImagesSet& set);
