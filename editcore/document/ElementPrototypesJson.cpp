#include "editcore/document/ElementPrototypesJson.h"

ElementPrototypesJson::~ElementPrototypesJson() = default;
