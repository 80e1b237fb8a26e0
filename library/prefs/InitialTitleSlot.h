#pragma once
// One title expression of new entities: the user's own, or a built-in
// default that is a translated message.

#include <string>
#include <utility>

struct InitialTitleSlot {
  InitialTitleSlot() = default;
  explicit InitialTitleSlot(std::string default_message_id) : default_message_id(std::move(default_message_id)) {}

  // Stores the user's expression; an empty one returns the slot to its default.
  void set(std::string expression) {
    user_expression = std::move(expression);
    is_set = !user_expression.empty();
  }

  std::string user_expression;     // empty when the user set none
  std::string default_message_id;  // the built-in default's message identifier
  bool is_set = false;             // true exactly when user_expression was stored non-empty
};
