#include "library/script/ScriptHelp.h"

#include "base/core/TextLookup.h"

namespace {

std::string script_type_name(const std::shared_ptr<ScriptObject_Description>& description) {
  // Every listed member comes with a description; one without reads as Undefined.
  const std::string key = description ? description->get_type_key() : "undefined";
  return lookup_text("scriptobject:" + key + ":type");
}

// "- name (type) : help" and the line end, for each member.
void append_script_member_lines(std::string& out, const std::vector<ScriptMemberInfo>& members,
                                const char* line_end) {
  for (const ScriptMemberInfo& m : members)
    out += "- " + m.name + " (" + script_type_name(m.description) + ") : " + m.help_text + line_end;
}

}  // namespace

std::string get_script_type_description_text(const ScriptObject_Description& description) {
  return lookup_text("scriptobject:" + description.get_type_key() + ":description");
}

ScriptHelpSection make_script_help_section(const ScriptObject_Description& description) {
  return {get_script_type_description_text(description), description.get_type_key(), description.list_members()};
}

std::vector<ScriptHelpSection> collect_script_help_sections(const std::shared_ptr<ScriptObject_Description>& root) {
  std::vector<ScriptHelpSection> sections;
  if (!root) return sections;
  sections.push_back(make_script_help_section(*root));
  std::vector<ScriptMemberInfo> work = sections.front().members;
  for (size_t i = 0; i < work.size(); ++i) {
    const std::shared_ptr<ScriptObject_Description> d = work[i].description;
    if (!d || !d->has_members()) continue;
    bool documented = false;
    for (size_t j = 0; j < i && !documented; ++j)
      documented = work[j].description && d->is_same_type(*work[j].description);
    if (documented) continue;
    sections.push_back(make_script_help_section(*d));
    // Copied first: appending may move the list under the reference.
    const std::vector<ScriptMemberInfo> members = sections.back().members;
    work.insert(work.end(), members.begin(), members.end());
  }
  return sections;
}

std::string make_script_help_html(const std::shared_ptr<ScriptObject_Description>& root) {
  const std::vector<ScriptHelpSection> sections = collect_script_help_sections(root);
  std::string out;
  const std::string intro = lookup_text("stringscript:help:introtext");
  size_t start = 0;
  while (start < intro.size()) {
    size_t end = intro.find('\n', start);
    if (end == std::string::npos) end = intro.size();
    out += intro.substr(start, end - start) + "<br>";
    start = end + 1;
  }
  out += "<br><br><b>" + lookup_text("stringscript:help:intro_toplevel_variables") + "</b><br>";
  if (!sections.empty()) append_script_member_lines(out, sections.front().members, "<br>");
  out += "<br>" + lookup_text("stringscript:help:intro_subelements") + "<br>";
  for (size_t i = 1; i < sections.size(); ++i) {
    out += "<br><b>" + lookup_text("scriptobject:" + sections[i].type_key + ":type") + ": " +
           sections[i].description_text + "</b><br>";
    append_script_member_lines(out, sections[i].members, "<br>");
  }
  return out;
}

std::string make_script_help_text(const std::shared_ptr<ScriptObject_Description>& root) {
  const std::vector<ScriptHelpSection> sections = collect_script_help_sections(root);
  std::string out = lookup_text("stringscript:help:introtext") + "\n\n";
  out += lookup_text("stringscript:help:intro_toplevel_variables") + "\n";
  if (!sections.empty()) append_script_member_lines(out, sections.front().members, "\n");
  out += "\n" + lookup_text("stringscript:help:intro_subelements") + "\n";
  for (size_t i = 1; i < sections.size(); ++i) {
    out += "\n" + sections[i].type_key + ": " + sections[i].description_text + "\n";
    append_script_member_lines(out, sections[i].members, "\n");
  }
  return out;
}
