# Every source file below a layer folder belongs to that layer's static
# library, so adding a class never means editing a build file.
set(VINDRAL_WARNINGS -Wall -Wextra)

function(vindral_library name dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       ${dir}/*.cpp ${dir}/*.h)
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VINDRAL_WARNINGS})
endfunction()

# One test program per folder of tests/ that holds *Test.cpp files, linked to
# the library of its top folder (tests/base/files -> vnbase) and the support
# library. CTest runs each program once; gtest names the failing cases.
# Helpers of one folder live in that folder and end in anything but Test.cpp.
function(vindral_test_programs root)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${root}/*Test.cpp)
  set(_dirs "")
  foreach(_t ${_all})
    get_filename_component(_d ${_t} DIRECTORY)
    list(APPEND _dirs ${_d})
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  foreach(_d ${_dirs})
    file(RELATIVE_PATH _rel ${root} ${_d})
    string(REGEX MATCH "^[^/]+" _top ${_rel})
    if(NOT TARGET vn${_top})
      continue()
    endif()
    string(REPLACE "/" "_" _target "${_rel}")
    set(_target "test_${_target}")
    file(GLOB _srcs CONFIGURE_DEPENDS ${_d}/*.cpp)
    add_executable(${_target} ${_srcs})
    target_compile_options(${_target} PRIVATE ${VINDRAL_WARNINGS})
    target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${_target} PRIVATE vn${_top} vntestsupport)
    target_precompile_headers(${_target} REUSE_FROM vntestsupport)
    add_test(NAME ${_rel} COMMAND ${_target} --gtest_brief=1)
    set_tests_properties(${_rel} PROPERTIES TIMEOUT 600)
  endforeach()
endfunction()
