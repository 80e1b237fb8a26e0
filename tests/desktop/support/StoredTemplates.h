#pragma once
// The user's templates for a test: "templates.cfg" written in the settings
// sandbox and loaded into the process's store, the file's items read back
// without the store, and the one error box a failed save must show.

#include <functional>

#include <nlohmann/json.hpp>

class SettingsSandbox;

// Writes items as the "templates" section of "templates.cfg", reloads the
// configuration and loads the store afresh; whether the load read every item.
bool load_stored_templates(SettingsSandbox& sandbox, const nlohmann::json& items);
// The items of "templates.cfg", decoded and parsed here.
nlohmann::json stored_template_items(SettingsSandbox& sandbox);
// Runs act and checks that exactly one message box came up (closed with Escape).
void expect_one_error_box(const std::function<void()>& act);
