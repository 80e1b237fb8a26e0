#include "desktop/update/ReleaseInfo.h"

#include "base/enums/EnumNames_Devices.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/update/UpdateInfo.h"

namespace {

// The channel of a stored skip name, or undefined when it is none of them.
UpdateChannel channel_of_skip_name(const std::string& name) {
  for (const auto& [value, text] : enum_names::update_check_channel())
    if (text == name) return static_cast<UpdateChannel>(value);
  return UpdateChannel_undefined;
}

}  // namespace

bool ReleaseInfo::is_skipped() {
  if (skip != SkipDecision::unknown) return skip == SkipDecision::skipped;
  const std::shared_ptr<UpdateInfo> info = current_update_info();
  const UpdateAutoskip stored = info ? info->load_autoskip() : UpdateAutoskip{};
  const UpdateChannel stored_channel = channel_of_skip_name(stored.channel);
  bool skipped = false;
  if (stored.version_code != 0 && stored_channel != UpdateChannel_undefined) {
    if (version_code != stored.version_code)
      skipped = version_code < stored.version_code;
    else
      // A stable release of an ignored beta's version is still offered.
      skipped = !(stored_channel == UpdateChannel_beta && channel == UpdateChannel_stable);
  }
  skip = skipped ? SkipDecision::skipped : SkipDecision::not_skipped;
  return skipped;
}

void ReleaseInfo::set_skipped() {
  skip = SkipDecision::skipped;
  const std::shared_ptr<UpdateInfo> info = current_update_info();
  if (!info) return;
  const auto& names = enum_names::update_check_channel();
  const auto name = names.find(channel);
  info->store_autoskip({version_code, name == names.end() ? std::string() : name->second});
}

std::string ReleaseInfo::channel_display_name() const {
  const auto& captions = enum_names::release_channel_captions();
  const auto caption = captions.find(channel);
  // A channel without a caption shows the bare prefix, as a missing text would.
  if (caption == captions.end()) return "pc:";
  return translate(caption->second);
}
