# Every source file below a layer folder belongs to that layer's static
# library, so adding a class never means editing a build file.
set(VINDRAL_WARNINGS -Wall -Wextra)

# Unity builds compile a target's sources in batches: most of a file's
# compile time goes to the Qt, gtest and standard headers it shares with its
# neighbours. A batch holds files of one folder only, so that moving or
# adding files elsewhere never changes it, and batches stay small, so that
# editing one file recompiles only a few. File-local names (anonymous
# namespaces, static functions) must be unique within a folder: configure
# with VINDRAL_UNITY_BATCH=0 (each folder one batch) to check that.
option(VINDRAL_UNITY "Compile each library and test program in batches of sources" ON)
set(VINDRAL_UNITY_BATCH 8 CACHE STRING "Most sources per unity batch (0: a whole folder)")

# The folders that hold the files given after out, each once, in order.
function(vindral_folders out)
  set(_dirs "")
  foreach(_f ${ARGN})
    get_filename_component(_d ${_f} DIRECTORY)
    list(APPEND _dirs ${_d})
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  set(${out} ${_dirs} PARENT_SCOPE)
endfunction()

function(vindral_unity target)
  if(NOT VINDRAL_UNITY)
    return()
  endif()
  get_target_property(_sources ${target} SOURCES)
  list(FILTER _sources INCLUDE REGEX "\\.cpp$")
  # An entry point stays an object of its own: a program's own main must win
  # over the one that the test support library holds.
  list(FILTER _sources EXCLUDE REGEX "Main\\.cpp$")
  vindral_folders(_dirs ${_sources})
  foreach(_d ${_dirs})
    set(_in ${_sources})
    list(FILTER _in INCLUDE REGEX "^${_d}/[^/]+$")
    list(LENGTH _in _n)
    # Balanced batches: ceil(n / batch) of them, neighbours together.
    if(VINDRAL_UNITY_BATCH GREATER 0)
      math(EXPR _k "(${_n} + ${VINDRAL_UNITY_BATCH} - 1) / ${VINDRAL_UNITY_BATCH}")
    else()
      set(_k 1)
    endif()
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_d})
    string(MAKE_C_IDENTIFIER "${_rel}" _group)
    set(_i 0)
    foreach(_s ${_in})
      math(EXPR _batch "${_i} * ${_k} / ${_n}")
      set_property(SOURCE ${_s} PROPERTY UNITY_GROUP "${_group}_${_batch}")
      math(EXPR _i "${_i} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# The standard, JSON and fmt headers that most files of every layer include
# (fmt through VNError.h), precompiled once per library: a fifth or so of
# each batch's compile time went to them. The desktop's files nearly all
# include Qt's widgets too.
set(VINDRAL_PCH_HEADERS <algorithm> <array> <atomic> <cmath> <cstdint> <functional> <limits> <map>
    <memory> <mutex> <optional> <string> <utility> <vector> <nlohmann/json.hpp> <fmt/core.h>)
set(VINDRAL_PCH_HEADERS_vndesktop <QtWidgets>)
option(VINDRAL_PCH "Precompile the common headers of each library" ON)

# Every header of a layer compiles on its own: one generated source per
# header that includes only it, compiled as the layer's own sources are
# (the same include directories, definitions, options and precompiled
# headers), so that ninja and ccache recompile only the checks of changed
# headers. The layer's precompiled standard, JSON and (desktop) Qt Widgets
# headers are in every product source anyway; VINDRAL_PCH=OFF checks
# without them. The objects are never linked. scripts/test's sanitizer
# build turns the check on; the source_headers test builds the checks where
# the build has not.
option(VINDRAL_HEADER_CHECK "Compile every header of the layers on its own" OFF)

# The check of the headers of library's folder dir, target <library>_headers.
# Run at the end of the layer's folder, once the library has all its
# dependencies, where their imported targets are known.
function(vindral_header_check library dir)
  file(GLOB_RECURSE _headers CONFIGURE_DEPENDS ${dir}/*.h)
  set(_checks "")
  foreach(_header ${_headers})
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_header})
    set(_check ${PROJECT_BINARY_DIR}/header-check/${_rel}.cpp)
    # Written only when its text changes, so that it compiles once.
    file(CONFIGURE OUTPUT ${_check} CONTENT "#include \"${_rel}\"\n")
    list(APPEND _checks ${_check})
  endforeach()
  add_library(${library}_headers OBJECT ${_checks})
  foreach(_property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    get_target_property(_value ${library} ${_property})
    if(_value)
      set_property(TARGET ${library}_headers PROPERTY ${_property} ${_value})
    endif()
  endforeach()
  # The usage requirements of everything the library links, its private
  # dependencies too.
  get_target_property(_links ${library} LINK_LIBRARIES)
  if(_links)
    target_link_libraries(${library}_headers PRIVATE ${_links})
  endif()
  if(VINDRAL_PCH)
    target_precompile_headers(${library}_headers REUSE_FROM ${library})
  endif()
  set_property(GLOBAL APPEND PROPERTY VINDRAL_HEADER_CHECKS ${library}_headers)
endfunction()

function(vindral_library name dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       ${dir}/*.cpp ${dir}/*.h)
  # A program's entry points beside its layer (desktop/main.cpp, the
  # launcher) belong to their own targets: a main in the library would win
  # over the main of any program linked with it.
  list(FILTER _srcs EXCLUDE REGEX "^${dir}/[^/]+\\.cpp$")
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VINDRAL_WARNINGS} ${VINDRAL_UBSAN_FLAGS})
  # Coverage for the fuzzers in the libraries they link (no target fuzzes
  # the desktop).
  if(VINDRAL_FUZZ AND VINDRAL_FUZZ_COVERAGE AND NOT name STREQUAL "vndesktop")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(VINDRAL_PCH)
    target_precompile_headers(${name} PRIVATE ${VINDRAL_PCH_HEADERS} ${VINDRAL_PCH_HEADERS_${name}})
  endif()
  vindral_unity(${name})
  if(VINDRAL_HEADER_CHECK)
    # A deferred call's arguments are read when it runs: these are bound now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL vindral_header_check [[${name}]] [[${dir}]])")
  endif()
endfunction()

# The tests of each folder of tests/ that holds *Test.cpp files, linked to
# the library of its top folder (tests/base/files -> vnbase) and the support
# library. A layer's folders share one test program, test_<layer> (its GL
# tests test_<layer>_gl: they link the GL fixture and run on the X display),
# which CTest starts once per folder with --vindral-folder=<folder>, so that
# each folder's tests run in a process of their own
# (tests/support/FolderSelection.h): a program per folder took most of the
# disk and link time of a build, each holding the whole of its layer. A
# folder with its own main keeps a program of its own, and
# VINDRAL_TEST_PROGRAM_PER_FOLDER gives every folder its own (the
# ThreadSanitizer build, which builds only the thread tests' programs).
# vindral_test_target names the program that holds a test's folder.
# Helpers of one folder live in that folder and end in anything but Test.cpp;
# fakes shared by a layer's tests live in tests/<layer>/support/, built once
# as vntestsupport_<layer> over that layer and the support of lower layers.
set(VINDRAL_LAYERS base media editcore library render cloud bluetooth desktop)
# Headers that the tests of one layer precompile besides the shared ones.
set(VINDRAL_TEST_PCH_HEADERS_desktop <QtWidgets>)
# The end-to-end programs: they find windows by name and send key input, so
# they share a display with no other test (see tests/CMakeLists.txt). So does
# the tool bar test on the X display, whose keys take a shortcut of their
# active window: on the shared display another test's new window takes the
# activation now and then, and the key goes nowhere. (The offscreen tool bar
# test must keep DISPLAY empty: given an X display, the offscreen platform
# opens it and leaks what it keeps of it.)
set(VINDRAL_E2E_TESTS desktop/e2e desktop/e2e/mainroad desktop/e2e/cameraroad desktop/toolbars/canvas)
# The longest a test program may run, in seconds; scripts/test scales it
# with the test time factor (tests/support/TestTime.h) of the machine.
set(VINDRAL_TEST_TIMEOUT 600 CACHE STRING "Longest run of one test program in seconds")
option(VINDRAL_TEST_PROGRAM_PER_FOLDER "One test program per folder of tests/ instead of one per layer" OFF)

function(vindral_test_programs root)
  set(_lower vntestsupport)
  foreach(_layer ${VINDRAL_LAYERS})
    set(_pch_${_layer} vntestsupport)
    file(GLOB _ls CONFIGURE_DEPENDS ${root}/${_layer}/support/*.cpp)
    if(_ls AND TARGET vn${_layer})
      add_library(vntestsupport_${_layer} STATIC ${_ls})
      target_compile_options(vntestsupport_${_layer} PRIVATE ${VINDRAL_WARNINGS})
      target_link_libraries(vntestsupport_${_layer} PUBLIC vn${_layer} ${_lower})
      if(VINDRAL_PCH AND VINDRAL_TEST_PCH_HEADERS_${_layer})
        # The layer's own precompiled headers: the shared ones and the
        # layer's, which its support library and test programs share.
        get_target_property(_shared vntestsupport PRECOMPILE_HEADERS)
        target_precompile_headers(vntestsupport_${_layer} PRIVATE ${_shared} ${VINDRAL_TEST_PCH_HEADERS_${_layer}})
        set(_pch_${_layer} vntestsupport_${_layer})
      else()
        target_precompile_headers(vntestsupport_${_layer} REUSE_FROM vntestsupport)
      endif()
      vindral_unity(vntestsupport_${_layer})
      list(APPEND _lower vntestsupport_${_layer})
    endif()
    set(_support_${_layer} ${_lower})
  endforeach()
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${root}/*Test.cpp)
  vindral_folders(_dirs ${_all})
  set(_shared_programs "")
  foreach(_d ${_dirs})
    file(RELATIVE_PATH _rel ${root} ${_d})
    string(REGEX MATCH "^[^/]+" _top ${_rel})
    if(_rel MATCHES "/support$" OR NOT TARGET vn${_top})
      continue()
    endif()
    file(GLOB _srcs CONFIGURE_DEPENDS ${_d}/*.cpp)
    # A layer may bring its own main (the widget layer needs a QApplication);
    # as an object of the program it wins over the shared one in the library.
    set(_own_main ${_srcs})
    list(FILTER _own_main INCLUDE REGEX "Main\\.cpp$")
    set(_args --gtest_brief=1)
    if(_own_main OR VINDRAL_TEST_PROGRAM_PER_FOLDER)
      string(REPLACE "/" "_" _target "test_${_rel}")
    else()
      set(_target test_${_top})
      if(_rel IN_LIST VINDRAL_GL_TESTS)
        set(_target test_${_top}_gl)
      endif()
      list(APPEND _args --vindral-folder=${_rel})
    endif()
    if(NOT TARGET ${_target})
      if(EXISTS ${root}/${_top}/LayerTestMain.cpp AND NOT _own_main)
        list(APPEND _srcs ${root}/${_top}/LayerTestMain.cpp)
      endif()
      add_executable(${_target} ${_srcs})
      target_compile_options(${_target} PRIVATE ${VINDRAL_WARNINGS})
      target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
      target_link_libraries(${_target} PRIVATE vn${_top} ${_support_${_top}})
      target_precompile_headers(${_target} REUSE_FROM ${_pch_${_top}})
      list(APPEND _shared_programs ${_target})
    else()
      target_sources(${_target} PRIVATE ${_srcs})
    endif()
    set_property(GLOBAL PROPERTY VINDRAL_TEST_TARGET_${_rel} ${_target})
    if(_rel IN_LIST VINDRAL_E2E_TESTS)
      # On a display of the roads' own that no other road uses meanwhile
      # (scripts/services.sh), where they are started; else on DISPLAY.
      add_test(NAME ${_rel} COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/on_e2e_display.sh
               $<TARGET_FILE:${_target}> ${_args})
    else()
      add_test(NAME ${_rel} COMMAND ${_target} ${_args})
    endif()
    set_property(GLOBAL PROPERTY VINDRAL_TEST_ARGS_${_rel} ${_args})
    set_tests_properties(${_rel} PROPERTIES TIMEOUT ${VINDRAL_TEST_TIMEOUT})
  endforeach()
  # Batched once every folder's sources are in.
  foreach(_target ${_shared_programs})
    vindral_unity(${_target})
  endforeach()
endfunction()

# vindral_test_target(TEST OUT): the test program that holds the folder of
# the test named TEST (desktop/pdf -> test_desktop) in OUT; TEST-NOTFOUND
# where the build has no such test (its layer is not built).
function(vindral_test_target test out)
  get_property(_target GLOBAL PROPERTY VINDRAL_TEST_TARGET_${test})
  if(NOT _target)
    set(_target ${test}-NOTFOUND)
  endif()
  set(${out} ${_target} PARENT_SCOPE)
endfunction()

# vindral_test_arguments(TEST OUT): the arguments that the test named TEST
# gives its program, for further tests of the same folder (shards).
function(vindral_test_arguments test out)
  get_property(_args GLOBAL PROPERTY VINDRAL_TEST_ARGS_${test})
  set(${out} ${_args} PARENT_SCOPE)
endfunction()
