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

# One test program per *Test.cpp file, so that a broken test file only stops
# its own program; helpers shared by the tests of a folder live in
# tests/<folder>/support/ and tests/*.h.
function(vindral_test_dir prefix dir)
  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${dir}/*Test.cpp)
  file(GLOB_RECURSE _support CONFIGURE_DEPENDS ${dir}/support/*.cpp)
  foreach(_t ${_tests})
    get_filename_component(_n ${_t} NAME_WE)
    set(_target ${prefix}_${_n})
    add_executable(${_target} ${_t} ${_support})
    target_compile_options(${_target} PRIVATE ${VINDRAL_WARNINGS})
    target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${_target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${_target} PRIVATE
      VINDRAL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      VINDRAL_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${_target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()
