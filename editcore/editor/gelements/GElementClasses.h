#pragma once
// Puts the element classes of this folder into the element class table (by
// their stored "class" names), their default elements into a prototype
// store, and the measurement-point tool's maker into the tool starters.

class ElementPrototypes;

class GElementClasses {
 public:
  // Registers the classes and the tool maker; runs once per process
  // however often it is called, from any thread.
  static void register_all();
  // Adds the default element of every tool of this folder.
  static void add_default_prototypes(ElementPrototypes& prototypes);
};
