#pragma once
// Decides which fonts every new editing context gets.

#include <memory>

class FontSink;

class FontProvider {
 public:
  virtual ~FontProvider() = default;
  // Gives the context that is to receive the fonts all of them, in fallback order.
  virtual void provide_fonts(FontSink& context) = 0;

  // The process-wide provider that start-up installs; null before.
  static std::shared_ptr<FontProvider> get_instance();
  // Installs (or with null removes) the process-wide provider.
  static void set_instance(std::shared_ptr<FontProvider> provider);
};
