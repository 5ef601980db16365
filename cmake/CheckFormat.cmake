# Fails when a source file differs from the repository's clang-format style:
#   cmake -DCLANG_FORMAT=<exe> -DSOURCE_DIR=<repo> -P CheckFormat.cmake
# Only the source folders are scanned, so build trees never count.
cmake_minimum_required(VERSION 3.20)
set(globs "")
foreach(dir include engine text lexicon block config ui platform rank enchant
            tools tests bench fuzz)
  foreach(ext h cc c)
    list(APPEND globs ${SOURCE_DIR}/${dir}/*.${ext})
  endforeach()
endforeach()
file(GLOB_RECURSE files ${globs})
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "no source files found under ${SOURCE_DIR}")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "clang-format found unformatted files (run "
                      "clang-format -i on the files named above)")
endif()
list(LENGTH files n)
message(STATUS "${n} files formatted")
