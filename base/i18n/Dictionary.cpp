#include "base/i18n/Dictionary.h"

namespace {
// gettext's separator of context and msgid in a lookup key.
std::string ctxt_key(const std::string& ctxt, const std::string& msgid) { return ctxt + '\x04' + msgid; }
}  // namespace

bool Dictionary::add_translation(const std::string& ctxt, const std::string& msgid,
                                 std::vector<std::string> msgstrs) {
  return entries_.emplace(ctxt_key(ctxt, msgid), std::move(msgstrs)).second;
}

bool Dictionary::add_translation(const std::string& msgid, std::vector<std::string> msgstrs) {
  return entries_.emplace(msgid, std::move(msgstrs)).second;
}

const std::vector<std::string>* Dictionary::find(const std::string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

std::string Dictionary::translate_ctxt(const std::string& ctxt, const std::string& msgid) const {
  const auto* forms = find(ctxt_key(ctxt, msgid));
  if (forms && !forms->empty() && !(*forms)[0].empty()) return (*forms)[0];
  if (fallback_) return fallback_->translate_ctxt(ctxt, msgid);
  return msgid;
}

std::string Dictionary::translate_ctxt_plural(const std::string& ctxt, const std::string& msgid,
                                              const std::string& msgid_plural, int count) const {
  const auto* forms = find(ctxt_key(ctxt, msgid));
  const unsigned long n = count < 0 ? 0UL - static_cast<unsigned long>(count) : static_cast<unsigned long>(count);
  if (forms) {
    const unsigned long index = plural_forms_.get_plural(n);
    if (index < forms->size() && !(*forms)[index].empty()) return (*forms)[index];
  }
  if (fallback_) return fallback_->translate_ctxt_plural(ctxt, msgid, msgid_plural, count);
  return n == 1 ? msgid : msgid_plural;
}

std::string Dictionary::translate(const std::string& msgid) const {
  const auto* forms = find(msgid);
  if (forms && !forms->empty() && !(*forms)[0].empty()) return (*forms)[0];
  if (fallback_) return fallback_->translate(msgid);
  return msgid;
}
