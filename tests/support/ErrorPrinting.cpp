#include "support/ErrorPrinting.h"

void PrintTo(const VNErrorPtr& error, std::ostream* os) {
  if (!error) {
    *os << "(no error)";
    return;
  }
  const std::vector<std::string> messages = error->get_message_list();
  *os << "error \"" << (messages.empty() ? std::string() : messages.front()) << "\"";
  for (std::size_t i = 1; i < messages.size(); ++i) *os << "\n  caused by \"" << messages[i] << "\"";
}
