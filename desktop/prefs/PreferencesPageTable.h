#pragma once
// Which page the preferences dialog shows for each section: one table of
// section id to page maker, in the order the dialog creates the pages. A
// section without a maker shows the empty page and applies nothing; its
// row stays in the tree. Pages come to the table as their sections are
// built. GUI thread only.

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

// Makes a section's page without parent: a widget that is also a PreferencesPage.
using PreferencesPageMaker = std::function<QWidget*()>;

struct PreferencesSection {
  int32_t id;               // the section id of the tree
  const char* object_name;  // the page's object name
  PreferencesPageMaker make;  // empty: the empty page
};

class PreferencesPageTable {
 public:
  // The sections with pages, in creation order.
  static std::vector<PreferencesSection>& sections();
  // The entry of id; null when the table has none.
  static PreferencesSection* find(int32_t id);
  // Gives section id the maker (empty: the empty page); returns the maker it
  // had. An id the table lacks changes nothing and returns an empty maker.
  static PreferencesPageMaker set_maker(int32_t id, PreferencesPageMaker make);
};
