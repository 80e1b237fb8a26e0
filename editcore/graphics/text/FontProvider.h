#pragma once
// Decides which fonts every new editing context gets.

class FontSink;

class FontProvider {
 public:
  virtual ~FontProvider() = default;
  // Gives the context that is to receive the fonts all of them, in fallback order.
  virtual void provide_fonts(FontSink& context) = 0;
};
