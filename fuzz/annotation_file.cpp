// Stored annotation bytes -> StoredTextCodec::decode -> VNMFile::parse_text
// -> the elements by class name (the real classes; stubs for the kinds this
// program does not have yet) and the referenced files ->
// the header writer -> toJsonString, parsed again. A refused text must leave
// the annotation empty, a written one must parse, and every top-level member
// this version does not know must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/Path.h"
#include "base/files/StoredTextCodec.h"
#include "base/json/JsonParser.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/fileformat/CoreVersion.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "fuzz/support/DroppingUploader.h"
#include "library/templates/TemplateKinds.h"

namespace {

// An element that names the files of its member "files".
class StubElement : public GElement {
 public:
  explicit StubElement(std::string name) : name_(std::move(name)) {}
  // Written back under the name it was read by, with its files, as a real
  // kind writes itself; without the name the saved file would not read.
  std::string get_class_name() const override { return name_; }
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override {
    nlohmann::json j = GElement::writeJson(version_info, flags);
    j["class"] = name_;
    if (!files.empty()) j["files"] = files;
    return j;
  }
  int get_category() const override { return 0; }
  void collect_interactions(std::vector<InteractionEntry>&) override {}
  void draw(EditCoreGraphics&, uint64_t) override {}
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override {
    const bool ok = GElement::readJson(parser, version, flags);
    files.clear();
    const nlohmann::json& node = parser.current_node();
    if (node.is_object() && node.contains("files") && node["files"].is_array()) {
      for (const nlohmann::json& f : node["files"])
        if (f.is_string()) files.push_back(f.get<std::string>());
    }
    return ok;
  }
  std::vector<AuxiliaryFile> get_auxiliary_files() const override {
    std::vector<AuxiliaryFile> out;
    for (const std::string& f : files) out.push_back({f, "audio/m4a", 2});
    return out;
  }
  std::vector<std::string> files;

 private:
  std::string name_;
};

// The top-level members the header reader and writer own.
const std::set<std::string> kHeaderMembers = {
    "version", "version-info", "app-version", "id", "image", "image-size", "user-notes", "capture-timestamp",
    "last-modification", "deletion-timestamp", "templates", "numbering", "is-example-image"};

void check(bool ok) {
  if (!ok) std::abort();
}

std::string dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// Stubs only where no real class is registered, so that each new kind is
// fuzzed as it lands.
bool register_classes() {
  register_template_kinds();
  for (const char* name : {"textbox", "rectangle-reference", "results-list", "angle"})
    if (!ElementClassTable::create(name))
      ElementClassTable::register_class(name, [name] { return std::make_shared<StubElement>(name); });
  return true;
}

// What the editing core loads it saves as a file that loads again into the
// same elements (the photo aside: the background is read as a canvas).
void check_save_reads_again(const VNMFile& annotation) {
  auto loaded = std::make_shared<VNMFile>(annotation);
  if (loaded->document().contains("background")) loaded->document()["background"] = {{"class", "canvas"}};
  EditCore first;
  if (!first.load_from_vnm(loaded, Path(), EditCore::LoadMode::Editor).has_value()) return;
  first.write_json(loaded);
  // The stubs raise no format of their own, as the real classes do.
  loaded->version_info().set_required_version(current_file_format_version());
  loaded->writeHeaderToJson();
  auto saved = std::make_shared<VNMFile>();
  (void)saved->parse_text(loaded->toJsonString());
  check(saved->document().is_object());
  EditCore second;
  check(second.load_from_vnm(saved, Path(), EditCore::LoadMode::Editor).has_value());
  auto resaved = std::make_shared<VNMFile>();
  second.write_json(resaved);
  check(dump(resaved->document()["elements"]) == dump(loaded->document()["elements"]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DroppingUploader uploader;
  static const bool registered = register_classes();
  (void)registered;
  set_crash_log_uploader(&uploader);

  const std::vector<uint8_t> bytes(data, data + size);
  VNResult<std::string> text = StoredTextCodec::decode(bytes, 1 << 20);
  if (!text.ok()) {
    check(text.get_error() != nullptr);
    return 0;
  }

  VNMFile annotation;
  VNResult<void> parsed = annotation.parse_text(text.value());
  if (parsed.get_error()) parsed.get_error()->get_full_message();
  if (!annotation.document().is_object()) {
    // Refused before anything was taken over.
    check(parsed.get_error() != nullptr);
    check(annotation.document().is_null());
    return 0;
  }

  ElementListResult elements = gelements_from_json(annotation, annotation.version_info().get_version("fuzz"));
  const nlohmann::json& document = annotation.document();
  const auto listed = document.find("elements");
  const size_t objects = listed != document.end() && listed->is_array() ? listed->size() : 0;
  check(elements.error != nullptr || elements.elements.size() <= objects);
  VNErrorPtr files_error;
  (void)annotation.list_referenced_files(true, "fuzz", &files_error);
  (void)annotation.get_image_settings();
  if (!elements.error) check_save_reads_again(annotation);

  const nlohmann::json before = annotation.document();
  annotation.writeHeaderToJson();
  const std::string written = annotation.toJsonString();

  VNMFile again;
  VNResult<void> reparsed = again.parse_text(written);
  check(!reparsed.get_error());
  for (auto it = before.begin(); it != before.end(); ++it) {
    if (kHeaderMembers.count(it.key())) continue;
    // Compared as text: a value read from the fuzzed text may hold invalid
    // UTF-8, which the writer replaces.
    const std::string was = it.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    check(again.document().contains(it.key()));
    check(again.document()[it.key()].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) == was);
  }
  const VNResult<std::vector<uint8_t>> stored = StoredTextCodec::encode(written, 1);
  check(stored.ok());
  const VNResult<std::string> decoded = StoredTextCodec::decode(stored.value());
  check(decoded.ok() && decoded.value() == written);
  return 0;
}
