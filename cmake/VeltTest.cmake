# velt_test(name source...) builds one GoogleTest executable against the
# static library. Natively each case is its own CTest (discovered when the
# tests run); cross-built, the whole executable runs under Wine.
# Tests get VELT_SOURCE_DIR (the repository) to find checked-in fixtures and
# are labelled with their folder, so `ctest -L lexicon` runs one subsystem.
if(CMAKE_CROSSCOMPILING)
  # The host's GoogleTest cannot be linked into Windows executables.
  set(GTest_FOUND FALSE)
else()
  find_package(GTest QUIET)
endif()
if(NOT GTest_FOUND)
  if(NOT TARGET gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest
                     EXCLUDE_FROM_ALL)
  endif()
  # GoogleTest 1.12 names its targets GTest::*; older sources do not.
  foreach(lib gtest gtest_main gmock)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()
include(GoogleTest)

set(VELT_TEST_TIMEOUT 300 CACHE STRING "Seconds one test may run")
# The engine lock is shared by every process of the user (every test process
# under one Wine prefix), so tests that hold it or check that it is free would
# disturb each other under ctest -j. Tests that reach the engine carry this
# resource lock and run one at a time; the suite stays fast.
set(VELT_ENGINE_LOCK_RESOURCE velt_engine_lock)

function(velt_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE velt_static GTest::gtest_main
                                        GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    VELT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  velt_set_warnings(${name})
  # GCC 12 at -O3 warns falsely of overlapping copies inside std::string
  # concatenation, which the tests use freely.
  target_compile_options(${name} PRIVATE
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  list(GET ARGN 0 first_source)
  get_filename_component(dir ${first_source} DIRECTORY)
  file(RELATIVE_PATH label ${PROJECT_SOURCE_DIR} ${dir})
  if(WIN32)
    # Self-contained .exe: no libstdc++/libgcc/winpthread DLLs under Wine.
    target_link_options(${name} PRIVATE -static)
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${label}"
      TIMEOUT ${VELT_TEST_TIMEOUT} RESOURCE_LOCK ${VELT_ENGINE_LOCK_RESOURCE})
  else()
    # Plain names: printed parameter values would make them long and unstable.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
      NO_PRETTY_TYPES
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${label}" TIMEOUT ${VELT_TEST_TIMEOUT}
                 RESOURCE_LOCK ${VELT_ENGINE_LOCK_RESOURCE})
  endif()
endfunction()
