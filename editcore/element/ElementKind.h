#pragma once
// One element kind as its folder under editcore/elements/ describes it to the
// tables below it: the class name it is stored under, its constructor, the
// default elements of its tools and the makers of its creating tools. The
// tables (ElementClassTable, ElementPrototypes, ToolStarterMakers,
// ToolInteractionMakers) fill themselves from element_kinds(), so that they
// never name a kind.
//
// Each kind's folder holds its element class, render snapshot, creating and
// editing interactions, helpers and JSON, and its description for the tables
// (<Class>::kind() in <Class>_Kind.cpp); ElementKinds.cpp in editcore/elements/
// names every kind. The later kinds have short lower-case folders: rectref/
// (rectangle reference), angle/, area/, circle/, perspline/ (perspective line),
// ellipse/, dimstring/ (dimension string), counter/, resultslist/, rectangle/,
// polyline/ (rounded polyline with rebar), freehand/, textbox/.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editcore/element/ToolStarterMakers.h"

class GElement;
class Interaction;

struct ElementKind {
  using Factory = std::function<std::shared_ptr<GElement>()>;
  std::string class_name;                                          // the stored "class"
  Factory create;                                                  // a new element of the kind
  // Tool defaults by prototype key, one of enum_names::element_class_list;
  // each maker gives the element of its slot (a preset set where the key has one).
  std::vector<std::pair<std::string, Factory>> prototypes;
  std::vector<std::pair<int32_t, ToolStarterMakers::Maker>> tools; // creating tools by tool type
  // Creating interactions that the tools arm themselves, by tool type.
  std::vector<std::pair<int32_t, std::function<std::shared_ptr<Interaction>()>>> armed_tools;
};

// The element kinds of this layer, made once on first use. Defined in
// editcore/elements/ElementKinds.cpp, which names every kind's folder.
const std::vector<ElementKind>& element_kinds();
