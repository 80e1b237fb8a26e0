#include "cloud/oauth/ReplyJson.h"

#include "base/json/JsonParser.h"

nlohmann::json ReplyJson::parse(const QByteArray& body) {
  // Not reported to the crash log: a server's text is no damaged file of ours.
  VNResult<nlohmann::json> parsed = JsonParser::parse_json_text(body.toStdString(), false);
  if (!parsed.ok()) return nullptr;
  return std::move(parsed.value());
}

const nlohmann::json& ReplyJson::member(const nlohmann::json& obj, const char* key) {
  static const nlohmann::json missing;
  if (!obj.is_object()) return missing;
  const auto it = obj.find(key);
  return it == obj.end() ? missing : *it;
}

const nlohmann::json& ReplyJson::array(const nlohmann::json& obj, const char* key) {
  static const nlohmann::json empty = nlohmann::json::array();
  const nlohmann::json& value = member(obj, key);
  return value.is_array() ? value : empty;
}

std::string ReplyJson::text(const nlohmann::json& obj, const char* key) {
  const nlohmann::json& value = member(obj, key);
  return value.is_string() ? value.get<std::string>() : std::string();
}
