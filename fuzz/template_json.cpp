// Any JSON -> EntityTemplate::from_json, the template store's reading of a
// section and CsvFormat::from_json. Every template that reads must write a
// JSON that reads back into an equal template, and its clone must be equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/json/JsonParser.h"
#include "editcore/document/EntityTemplate.h"
#include "fuzz/support/DroppingUploader.h"
#include "library/export/CsvFormat.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/TemplateStore.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void check_round_trip(const std::shared_ptr<EntityTemplate>& tmpl) {
  const nlohmann::json written = tmpl->to_json();
  VNResult<std::shared_ptr<EntityTemplate>> again = EntityTemplate::from_json(written);
  check(again.ok() && again.value());
  check(again.value()->equals(*tmpl) && tmpl->equals(*again.value()));
  check(again.value()->to_json() == written);
  const std::shared_ptr<EntityTemplate> copy = tmpl->clone();
  check(copy && copy->equals(*tmpl));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DroppingUploader uploader;
  static bool registered = [] {
    register_template_kinds();
    return true;
  }();
  (void)registered;
  set_crash_log_uploader(&uploader);

  VNResult<nlohmann::json> value =
      JsonParser::parse_json_text(std::string(reinterpret_cast<const char*>(data), size), false);
  if (!value.ok()) return 0;
  const nlohmann::json& json = value.value();

  VNResult<std::shared_ptr<EntityTemplate>> tmpl = EntityTemplate::from_json(json);
  if (tmpl.ok() && tmpl.value()) check_round_trip(tmpl.value());
  if (tmpl.get_error()) tmpl.get_error()->get_full_message();

  TemplateStore* store = TemplateStore::get();
  store->clear();
  VNResult<void> loaded = store->load_section(json);
  if (loaded.get_error()) loaded.get_error()->get_full_message();
  for (const auto& read : store->get_templates()) check_round_trip(read);
  store->clear();

  CsvFormat format;
  JsonParser parser(json, "[root]");
  format.from_json(parser);
  CsvFormat again;
  const nlohmann::json written = format.to_json();
  JsonParser reread(written, "[root]");
  again.from_json(reread);
  check(again == format && !reread.get_error());
  return 0;
}
