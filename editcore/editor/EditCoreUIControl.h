#pragma once
// The editing core's connection to the user interface. Every operation
// does nothing by default, so a document without a window needs no
// control of its own.

class EditCoreUIControl {
 public:
  virtual ~EditCoreUIControl() = default;
  // Starts a rendering pass of the document's changed elements.
  virtual void issueRendering() {}
  // An element's option flag changed to value.
  virtual void on_option_flag_changed(bool value) { (void)value; }
};
