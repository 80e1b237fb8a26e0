#include "base/files/UsedFilenames.h"

ParsedFilename make_unique_filename_in_list(UsedFilenames& context, const Path& name, bool with_suffix) {
  ParsedFilename parsed;
  parsed.parse_path(name.to_string(), with_suffix);
  context.last_number = parsed.get_number();
  std::string candidate = name.to_string();
  for (size_t i = 0; i < context.used.size();) {
    if (context.used[i] != candidate) {
      ++i;
      continue;
    }
    context.last_number = context.last_number == 0 ? 2 : context.last_number + 1;
    parsed.set_number(context.last_number);
    candidate = (parsed.directory / parsed.to_string()).to_string();
    i = 0;
  }
  return parsed;
}

Path apply_used_number_to_path(UsedFilenames& context, const Path& name, bool with_suffix) {
  ParsedFilename parsed;
  parsed.parse_path(name.to_string(), with_suffix);
  parsed.set_number(context.last_number);
  return parsed.directory / parsed.to_string();
}

std::string apply_used_number_to_name(UsedFilenames& context, const std::string& name, bool with_suffix) {
  ParsedFilename parsed;
  parsed.parse_name(name, with_suffix);
  parsed.set_number(context.last_number);
  return parsed.to_string();
}
