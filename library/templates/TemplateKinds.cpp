#include "library/templates/TemplateKinds.h"

#include "library/templates/EntityTemplate_AreaSum.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/EntityTemplate_PartsList.h"

void register_template_kinds() {
  EntityTemplate::register_class(EntityTemplate_Custom::kClassName,
                                 [] { return std::make_shared<EntityTemplate_Custom>(); });
  EntityTemplate::register_class(EntityTemplate_AreaSum::kClassName,
                                 [] { return std::make_shared<EntityTemplate_AreaSum>(); });
  EntityTemplate::register_class(EntityTemplate_PartsList::kClassName,
                                 [] { return std::make_shared<EntityTemplate_PartsList>(); });
}
