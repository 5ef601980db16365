# Checks of the library as a whole: the header compiles as C and links
# against the shared library, the shared library exports nothing but the API,
# velt.dll depends only on system DLLs, and the sources are formatted.

add_executable(c_header_test ${PROJECT_SOURCE_DIR}/tests/c_header_test.c)
target_link_libraries(c_header_test PRIVATE velt)
target_compile_options(c_header_test PRIVATE -Wpedantic)
velt_set_warnings(c_header_test)
add_test(NAME c_header_test COMMAND c_header_test)
set_tests_properties(c_header_test PROPERTIES LABELS tests
                     RESOURCE_LOCK ${VELT_ENGINE_LOCK_RESOURCE})

set(check_script ${PROJECT_SOURCE_DIR}/cmake/CheckBinary.cmake)
if(WIN32)
  find_program(VELT_OBJDUMP NAMES ${CMAKE_OBJDUMP} i686-w64-mingw32-objdump
               REQUIRED)
  add_test(NAME dll_export_table
    COMMAND ${CMAKE_COMMAND} -DMODE=pe-exports -DTOOL=${VELT_OBJDUMP}
            -DLIB=$<TARGET_FILE:velt> -DDEF=${VELT_DEF_FILE} -P ${check_script})
  add_test(NAME dll_imports
    COMMAND ${CMAKE_COMMAND} -DMODE=pe-imports -DTOOL=${VELT_OBJDUMP}
            -DLIB=$<TARGET_FILE:velt> -P ${check_script})
  set_tests_properties(dll_export_table dll_imports PROPERTIES LABELS tests)

  # dll_exports_test looks up every name of the .def in the built DLL.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${VELT_DEF_FILE})
  include(${PROJECT_SOURCE_DIR}/cmake/VeltDef.cmake)
  velt_read_def_names(def_exports ${VELT_DEF_FILE})
  set(def_names "")
  foreach(name IN LISTS def_exports)
    string(APPEND def_names "    \"${name}\",\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/velt_def_exports.h
       CONTENT "// Written by CMake from platform/win32/velt.def.\n\
#ifndef VELT_DEF_EXPORTS_H\n#define VELT_DEF_EXPORTS_H\n\
static const char* const kDefExports[] = {\n${def_names}    nullptr};\n\
#endif\n")
  if(TARGET dll_exports_test)
    target_include_directories(dll_exports_test PRIVATE
                               ${CMAKE_BINARY_DIR}/generated)
    add_dependencies(dll_exports_test velt)
  endif()
else()
  find_program(VELT_NM NAMES ${CMAKE_NM} nm REQUIRED)
  add_test(NAME library_exports
    COMMAND ${CMAKE_COMMAND} -DMODE=elf-exports -DTOOL=${VELT_NM}
            -DLIB=$<TARGET_FILE:velt> -P ${check_script})
  set_tests_properties(library_exports PROPERTIES LABELS tests)
endif()

if(VELT_FORMAT_CHECK AND NOT CMAKE_CROSSCOMPILING)
  find_program(VELT_CLANG_FORMAT NAMES clang-format clang-format-14)
  if(VELT_CLANG_FORMAT)
    add_test(NAME source_format
      COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${VELT_CLANG_FORMAT}
              -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
              -P ${PROJECT_SOURCE_DIR}/cmake/CheckFormat.cmake)
    set_tests_properties(source_format PROPERTIES LABELS format)
  endif()
endif()

# The C example of doc/ is built in every build, against the shared
# library, and run on its own sentence with the built-in dictionary.
add_executable(check_sentence_example
               ${PROJECT_SOURCE_DIR}/doc/check_sentence_example.c)
target_link_libraries(check_sentence_example PRIVATE velt)
target_compile_options(check_sentence_example PRIVATE -Wpedantic)
velt_set_warnings(check_sentence_example)
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME check_sentence_example
    COMMAND check_sentence_example
            "We were glad to recieve your leter about the the garden."
            ${CMAKE_BINARY_DIR}/tools/veltam2.clx)
  # It exits 1 for the problems it finds; the output is what counts.
  set_tests_properties(check_sentence_example PROPERTIES LABELS tests
    PASS_REGULAR_EXPRESSION
    "^recieve: receive[^\n]*\nleter: [^\n]* letter[^\n]*\nthe: doubled word\n$"
    RESOURCE_LOCK ${VELT_ENGINE_LOCK_RESOURCE})
endif()

# The installed tree as a host project sees it: the C example of doc/ built
# through the CMake package and pkg-config, shared and static. Not in
# sanitized builds, whose libraries a plain host cannot link.
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING AND NOT VELT_SANITIZE)
  add_test(NAME installed_consumer_test
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/installed_consumer_test.sh
            ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${CMAKE_C_COMPILER})
  set_tests_properties(installed_consumer_test PROPERTIES LABELS tests
                       RESOURCE_LOCK ${VELT_ENGINE_LOCK_RESOURCE})
endif()
