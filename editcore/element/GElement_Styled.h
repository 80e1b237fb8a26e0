#pragma once
// The line style most element classes keep: the colour, the line width, its
// magnification and the outline width derived from them, with their getters
// and undoable setters, the font setters that go to the element's labels,
// and the font getters, which answer from the label that speaks for the
// element or from the block's own font (classes whose font is their own).
// A class hands the block its own mutex (the class's first member) and the
// names of its undo steps, made from the class's prefix
// ("rectangle:line-width"); the block locks that mutex through style_lock
// and opens each step before it does, through the base's undoable setter. A
// class reacts to a change through the hooks: under the mutex (labels that
// follow the colour, line clearances) or after it is released (anything that
// tells other elements or takes the lock itself). The block derives the
// outline width itself, under the mutex, by the class's outline rule; a
// change asks for a new rendering once the mutex is released.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/style/ElementColor.h"

// Where a class's style setters differ from the usual ones.
struct StyleStepOptions {
  // The suffixes of the undo steps.
  const char* color = "color";
  const char* line_width = "line-width";
  const char* line_width_magnification = "line-width-magnification";
  // The labels follow a colour that equals the element's own (they may
  // have been given another one).
  bool follow_unchanged_color = false;
  // An unchanged line width still runs the width hooks, which derive the outline.
  bool rederive_unchanged_line_width = false;
  const char* font_size = "font-size";
  const char* font_magnification = "font-magnification";
};

class GElement_Styled : public GElement {
 public:
  // The style values the width hooks are told about.
  enum class StyleField { line_width, line_width_magnification };
  // How a class derives its outline width: min(1, line width x 0.3), times
  // the magnification unless the class leaves it out, and rounded to single
  // precision where the class keeps its widths in floats.
  struct OutlineRule {
    bool magnified = true;
    bool single_precision = false;
  };

  ElementColor get_color() const override;
  // The class's colour step; follow_style_color_locked runs under the mutex.
  void set_color(const ElementColor& color) override;
  bool has_line_width() const override { return true; }
  // Display millimetres.
  double get_line_width() const override;
  // The class's line-width step; nothing for a value accepts_style_value refuses.
  void set_line_width(double width) override;
  double get_line_width_magnification() const override;
  // The class's magnification step; nothing for a value accepts_style_value refuses.
  void set_line_width_magnification(double factor) override;
  // Display millimetres.
  double get_outline_width() const override;
  // Ignored: the outline follows the line width.
  void set_outline_width(double width) override;
  // The font of style_font_label_locked, or the block's own; image units.
  double get_font_size() const override;
  double get_font_base_size() const override;
  double get_font_magnification() const override;
  // The class's font-size step: the size on every label of
  // style_font_labels_locked; false and no step without a font.
  bool set_font_base_size(double size) override;
  // The class's font-magnification step, on the same labels.
  bool set_font_magnification(double factor) override;

  // "prefix:suffix", kept for the life of the process as the undo history
  // needs of a step's name. The same text gives the same pointer.
  static const char* style_step_name(const std::string& prefix, const char* suffix);

 protected:
  // One setter's undo step and the follow-up bits it runs after a change.
  struct StyleSetter {
    const char* step;
    uint32_t follow_up;
  };
  // A class's style setters.
  struct StyleSteps {
    StyleSetter color;
    StyleSetter line_width;
    StyleSetter line_width_magnification;
    StyleSetter font_size;
    StyleSetter font_magnification;
    bool follow_unchanged_color;
    bool rederive_unchanged_line_width;
  };
  // The steps "prefix:color", "prefix:line-width" and
  // "prefix:line-width-magnification", "prefix:font-size" and
  // "prefix:font-magnification" (or the suffixes of options), with the
  // follow-up bits of each.
  static StyleSteps make_style_steps(const std::string& prefix, uint32_t color_follow_up,
                                     uint32_t line_width_follow_up, uint32_t magnification_follow_up,
                                     const StyleStepOptions& options = StyleStepOptions(),
                                     uint32_t font_size_follow_up = kFollowNone,
                                     uint32_t font_magnification_follow_up = kFollowNone);

  // mutex: the class's own mutex, constructed after the block and used
  // only once the class is. The defaults are the class's own.
  GElement_Styled(std::recursive_mutex* mutex, const StyleSteps& steps, double line_width = 0,
                  double outline_width = 0, double font_base_size = 0);

  // The class's mutex, held while the guard lives.
  std::unique_lock<std::recursive_mutex> style_lock() const { return std::unique_lock<std::recursive_mutex>(*style_mutex_); }
  std::recursive_mutex& style_mutex() const { return *style_mutex_; }
  const StyleSteps& style_steps() const { return style_steps_; }

  // The class's outline rule, set in its constructor before the first derivation.
  void set_outline_rule(const OutlineRule& rule) { outline_rule_ = rule; }
  // Under the mutex: the outline width derived from the line style by the
  // outline rule; true when it changed (a NaN that stays NaN does not).
  bool derive_outline_width_locked();
  // derive_outline_width_locked under the mutex; a change asks for a new
  // rendering after the mutex is released. For constructors and readers.
  void update_outline_width();
  // For readers, after the line style is read into the members: a read
  // outline width never survives, it follows the line width. Derived under
  // the mutex; a new rendering is asked for once the mutex is released,
  // changed or not, since the widths read may differ from those drawn.
  void derive_outline_width_after_read();

  // Whether a width or magnification may be set at all; true in the block.
  virtual bool accepts_style_value(StyleField field, double value) const;
  // Under the mutex: the new colour is stored (or, with follow_unchanged_color,
  // about to be compared); the labels and fills that follow it take it here.
  virtual void follow_style_color_locked(const ElementColor& color);
  // Under the mutex after a width or magnification changed (or, with
  // rederive_unchanged_line_width, a line width was set to its own value),
  // with the outline width derived already.
  virtual void style_changed_locked(StyleField field);
  // After the mutex is released and the follow-ups ran, for a changed
  // width or magnification.
  virtual void style_changed(StyleField field);
  // Under the mutex: the labels the font setters go to; none in the block.
  virtual std::vector<GElement*> style_font_labels_locked() const;
  // Under the mutex: the label whose font the font getters answer with;
  // none in the block, which then answers with its own font.
  virtual const GElement* style_font_label_locked() const;

  // Guarded by the class's mutex; the snapshot copies them.
  ElementColor color_ = ElementColor::from_index(0);
  double line_width_ = 0;
  double line_width_magnification_ = 1;
  double outline_width_ = 0;
  // The font of a class whose labels do not carry it.
  double font_base_size_ = 0;
  double font_magnification_ = 1;
  // Raised while the block changes the element's own labels (their fonts):
  // the labels' change reports need no second pass then.
  int updating_labels_ = 0;

 private:
  bool set_style_width(const StyleSetter& setter, StyleField field, double& target, double value);
  bool set_style_font(const StyleSetter& setter, const std::function<bool(GElement&)>& apply);

  std::recursive_mutex* style_mutex_;
  StyleSteps style_steps_;
  OutlineRule outline_rule_;
};
