#pragma once
// A shared library that the program opens when it first needs it instead of
// linking it: a linked library and all that it needs are mapped and bound
// before main, which for the large optional ones is most of the time the
// program takes to reach main.

// Opening and looking up; failures end the process with the loader's
// message, as a missing linked library would have.
class RuntimeLibrary {
 public:
  // Opens the library by its soname, binding it at once and keeping its
  // symbols out of the program's own lookups (RTLD_NOW | RTLD_LOCAL). It
  // stays open until the process ends.
  static void* open(const char* soname);
  // The address of the function named name in an opened library.
  static void* function(void* library, const char* name);
};
