#include "support/ErrorPrinting.h"

#include <atomic>

#include "base/core/TextLookup.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/BuiltinDesktopTexts.h"
#include "base/i18n/TranslationPool.h"

namespace {

// Gives every identifier back as it is: the messages then show their ids.
class IdentifierLookup : public TextLookup {
 public:
  std::string translate(const std::string& id) const override { return id; }
  bool has_text(const std::string&) const override { return false; }
};

std::atomic<const TranslationPool*> g_builtin_texts{nullptr};

// The messages of error and its first causes as lookup gives them. The
// lookup is the process's for that moment: printing happens when a check
// has failed, and a thread that translates meanwhile sees these texts.
std::vector<std::string> messages_with(const VNError& error, const TextLookup* lookup) {
  const TextLookup* installed = get_text_lookup();
  set_text_lookup(lookup);
  std::vector<std::string> messages = error.get_message_list();
  set_text_lookup(installed);
  return messages;
}

}  // namespace

void install_builtin_failure_texts() {
  static TranslationPool* const pool = [] {
    auto* p = new TranslationPool;  // lives as long as the program: printing may come at its end
    register_core_texts(*p);
    register_desktop_texts(*p);
    return p;
  }();
  g_builtin_texts.store(pool);
}

void PrintTo(const VNErrorPtr& error, std::ostream* os) {
  if (!error) {
    *os << "(no error)";
    return;
  }
  // The texts a user reads: those the test or the program installed, else the built-in English.
  const TextLookup* shown = get_text_lookup();
  if (!shown) shown = g_builtin_texts.load();
  const std::vector<std::string> texts = shown ? messages_with(*error, shown) : error->get_message_list();
  static const IdentifierLookup identifiers;
  const std::vector<std::string> ids = messages_with(*error, &identifiers);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    *os << (i == 0 ? "error \"" : "\n  caused by \"") << texts[i] << "\"";
    if (i < ids.size() && ids[i] != texts[i]) *os << " (" << ids[i] << ")";
  }
}
