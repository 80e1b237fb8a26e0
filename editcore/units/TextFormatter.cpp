/*
 * Builds a label text from a template, fixed texts and up to two Dimensions, and caches it behind
 * a dirty flag. Setters and Dimension callbacks only set the flag, so several changes cost one
 * rebuild in the next format(). Listeners are told about Dimensions only; after changing the
 * template or a fixed text, a caller has to ask for the text again itself.
 */
#include "editcore/units/TextFormatter.h"

#include "editcore/units/Dimension.h"

void TextFormatter::set_template(const std::string& t) {
  template_ = t;
  dirty_ = true;
}

void TextFormatter::set_fixed_text(int index, const std::string& text) {
  if (index < 0 || index > 2 || fixed_texts_[index] == text) return;
  fixed_texts_[index] = text;
  dirty_ = true;
}

const std::string& TextFormatter::get_fixed_text(int index) const {
  // Static, so that the reference returned for an index out of range outlives the call.
  static const std::string kNone;
  return index >= 0 && index <= 2 ? fixed_texts_[index] : kNone;
}

std::shared_ptr<Dimension> TextFormatter::get_dimension(int index) const {
  return index >= 0 && index <= 1 ? dimensions_[index] : nullptr;
}

void TextFormatter::setDimension(int index, std::shared_ptr<Dimension> dimension) {
  // An empty pointer is ignored and the previous Dimension stays, so this method cannot remove
  // one.
  if (index < 0 || index > 1 || !dimension) return;
  dimensions_[index] = std::move(dimension);
  dirty_ = true;
  // Replacing the subscription lets the previous Dimension's registration lapse.
  subscriptions_[index] = std::make_shared<std::function<void()>>([this, index] { on_dimension_changed(index); });
  dimensions_[index]->listeners().add_listener(subscriptions_[index]);
  // Dispatched last, so that a listener calling format() already gets the new Dimension's text.
  listeners_.dispatch(index);
}

void TextFormatter::on_dimension_changed(int index) {
  // Set before the dispatch; a listener that calls format() at once would otherwise get the old
  // cached text.
  dirty_ = true;
  listeners_.dispatch(index);
}

void TextFormatter::append_dimension(std::string& out, int index, bool with_unit) const {
  const Dimension* d = dimensions_[index].get();
  if (!d) {
    out += '?';
    return;
  }
  const DisplayedValue& shown = d->displayed_value();
  // When the value is the master its own flag decides, otherwise the style of the displayed value
  // does.
  const bool undefined = d->value_is_master() ? d->value().undefined
                                              : shown.string_format == DisplayedValueStyle::Undefined;
  if (undefined) {
    out += d->format().UndefinedValueText;
    return;
  }
  if (with_unit)
    shown.append_to(out, d->format());
  else
    out += shown.to_label_string(d->format(), true);
}

std::string TextFormatter::format() {
  if (!dirty_) return cached_;
  // Built in place: a point drag rebuilds the text on every move.
  std::string& out = cached_;
  out.clear();
  const std::string& t = template_;
  std::size_t pos = 0;
  // With empty fixed texts and a Dimension showing "5 cm", "%s0 %D0 %s1" gives "5 cm": the first
  // blank is skipped because nothing precedes it, the last is trimmed after the loop.
  while (pos < t.size()) {
    // An empty or blank-ended text takes no further blank: empty fixed texts leave no gaps.
    if ((out.empty() || out.back() == ' ') && t[pos] == ' ') ++pos;
    const std::size_t percent = t.find('%', pos);
    if (percent == std::string::npos) {
      // After a skipped final blank pos equals t.size(), and this appends nothing.
      out.append(t, pos, std::string::npos);
      break;
    }
    out.append(t, pos, percent - pos);
    if (percent + 1 >= t.size()) break;  // a "%" at the very end is dropped
    const char kind = t[percent + 1];
    if (kind == '%') {
      out += '%';
      pos = percent + 2;
      continue;
    }
    if (kind != 's' && kind != 'D' && kind != 'd') {
      // The unknown letter is consumed with its "%", but what follows stays: "%x5" leaves "5".
      pos = percent + 2;
      continue;
    }
    // The index digit; a placeholder cut off by the template's end inserts nothing.
    if (percent + 2 >= t.size()) break;
    // Any character is accepted here: "%sa" gives 'a' - '0' = 49, which the range tests reject,
    // and all three characters are still consumed.
    const int index = t[percent + 2] - '0';
    if (kind == 's') {
      if (index >= 0 && index <= 2) out += fixed_texts_[index];
    } else if (index >= 0 && index <= 1) {
      append_dimension(out, index, kind == 'D');
    }
    pos = percent + 3;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // Cleared only when the text is complete, so an exception on the way leaves the flag set and the
  // next call rebuilds.
  dirty_ = false;
  return cached_;
}
