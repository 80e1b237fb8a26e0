#include "desktop/support/StoredTemplates.h"

#include <QMessageBox>

#include <gtest/gtest.h>

#include "base/files/StoredTextCodec.h"
#include "desktop/support/ModalAnswerer.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/support/SettingsSandbox.h"
#include "library/templates/TemplateStore.h"

bool load_stored_templates(SettingsSandbox& sandbox, const nlohmann::json& items) {
  const nlohmann::json document{{"filetype", "Vindral-config-file"}, {"version", 1}, {"templates", {{"items", items}}}};
  const std::vector<uint8_t> bytes = StoredTextCodec::encode(document.dump(), 1).value();
  fs_write_text(sandbox.file("templates.cfg"), std::string(bytes.begin(), bytes.end()));
  ConfigFileRegistry::get_instance().reset();
  EXPECT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
  TemplateStore::get()->clear();
  return TemplateStore::get()->load().ok();
}

nlohmann::json stored_template_items(SettingsSandbox& sandbox) {
  return nlohmann::json::parse(decoded_file_text(sandbox.file("templates.cfg"))).at("templates").at("items");
}

void expect_one_error_box(const std::function<void()>& act) {
  ModalAnswerer answerer;
  bool error_box = false;
  answerer.then([&](QWidget* w) {
    error_box = qobject_cast<QMessageBox*>(w) != nullptr;
    press_key(w, Qt::Key_Escape);
  });
  act();
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_TRUE(error_box);
}
