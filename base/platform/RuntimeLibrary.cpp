/*
 * Opens shared libraries and finds their functions at run time; both calls print the loader's
 * message and abort on failure, so callers never receive a null pointer.
 */
#include "base/platform/RuntimeLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

void* RuntimeLibrary::open(const char* soname) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "cannot open %s: %s\n", soname, dlerror());
    std::abort();
  }
  return library;
}

void* RuntimeLibrary::function(void* library, const char* name) {
  void* function = dlsym(library, name);
  if (!function) {
    std::fprintf(stderr, "cannot find %s: %s\n", name, dlerror());
    std::abort();
  }
  return function;
}
