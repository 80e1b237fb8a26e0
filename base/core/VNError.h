#pragma once
// Base of every error value. Failures travel as shared pointers to a const
// VNError, empty on success; exceptions never cross a library boundary.
//
// This folder holds what every layer builds on: Path, VNResult and the shared
// error kinds (out of memory, internal, parse, Bluetooth values), the event
// dispatchers with their EventConsumer handles, string, number, comma-list,
// DateTime, TriBool, random-name, digest and byte-decoding helpers, AppConfig,
// CoreConfig and BasePreferences, the text lookup hook, and the crash-log front
// end with its context and uploader interface.

#include <memory>
#include <string>
#include <vector>

#include <fmt/core.h>

class VNError;
using VNErrorPtr = std::shared_ptr<const VNError>;

class VNError {
 public:
  virtual ~VNError();

  // The whole message in the current language, arguments filled in.
  virtual std::string get_message() const = 0;
  // A shorter form for tight places; defaults to get_message().
  virtual std::string get_short_message() const;

  // Replaces all causes with this one (an empty pointer is kept as an entry).
  void set_cause(const VNErrorPtr& cause);
  // This message and those of the chain of first causes, joined by "\n".
  std::string get_full_message() const;
  // The same messages as a list, this error's own first.
  std::vector<std::string> get_message_list() const;

  // The identifier's text with its first "{}" replaced by arg.
  static std::string translate_with_arg(const std::string& id, const std::string& arg);
  // The identifier's text with its first "{}" replaced by n in decimal.
  static std::string translate_with_number(const std::string& id, long long n);
  // The identifier's text formatted with positional "{0}", "{1}"...; a text
  // that does not format (bad translation) comes back unformatted.
  template <typename... Args>
  static std::string translate_with_args(const std::string& id, const Args&... args) {
    return format_positional(translate_text(id), fmt::make_format_args(args...));
  }
  // The short identifier's text when the pool has it, filled like
  // translate_with_arg; otherwise the fallback message.
  static bool has_short_text(const std::string& short_id);

  std::vector<VNErrorPtr> causes;

 protected:
  static std::string translate_text(const std::string& id);
  static std::string format_positional(const std::string& text, fmt::format_args args);
};

// Replaces the first "{}" of text by arg; the argument is not scanned again.
std::string replace_first_placeholder(const std::string& text, const std::string& arg);

// Declares an error class without arguments: message "error:" + Name.
#define VN_DECLARE_SIMPLE_ERROR(Name)                            \
  class VNError_##Name : public VNError {                        \
   public:                                                       \
    std::string get_message() const override;                    \
  };

// Defines the message of such a class.
#define VN_DEFINE_SIMPLE_ERROR(Name)                             \
  std::string VNError_##Name::get_message() const {              \
    return translate_text("error:" #Name);                       \
  }
