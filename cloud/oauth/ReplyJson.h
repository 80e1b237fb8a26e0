#pragma once
// A web service's reply read as JSON by the project's own reader. Replies
// are whatever a server sends; Qt 5.15's reader leaks the first value of a
// key given twice when that value is an object or array.
#include <string>

#include <QByteArray>
#include <nlohmann/json.hpp>

class ReplyJson {
 public:
  // The reply's value; null for a body that is no JSON text (never throws).
  static nlohmann::json parse(const QByteArray& body);
  // The member named key of obj; null when obj is no object or lacks it.
  static const nlohmann::json& member(const nlohmann::json& obj, const char* key);
  // The member named key when it is an array; else an empty array.
  static const nlohmann::json& array(const nlohmann::json& obj, const char* key);
  // The member named key when it is a string; else empty.
  static std::string text(const nlohmann::json& obj, const char* key);
};
