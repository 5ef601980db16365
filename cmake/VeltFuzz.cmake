# velt_fuzz(name source) adds one fuzz target, whose source defines
# LLVMFuzzerTestOneInput. Every build gets <name>_replay, a plain program that
# feeds it the checked-in inputs of fuzz/corpus/<name>/ (a CTest labelled
# "fuzz"), so gcc, ASan and MinGW builds all replay seeds and past crashers.
# With VELT_BUILD_FUZZ (clang) there is also the libFuzzer binary <name> and
# the CTest <name>_run (label "fuzz-run"), bounded by VELT_FUZZ_SECONDS.
set(VELT_FUZZ_SECONDS 60 CACHE STRING "Seconds of each bounded libFuzzer run")

function(velt_fuzz name source)
  set(corpus "")
  if(EXISTS ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  endif()
  if(VELT_BUILD_TESTS)
    add_executable(${name}_replay ${source}
                   ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cc)
    target_link_libraries(${name}_replay PRIVATE velt_static)
    velt_set_warnings(${name}_replay)
    if(WIN32)
      target_link_options(${name}_replay PRIVATE -static)
    endif()
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${corpus})
    set_tests_properties(${name}_replay PROPERTIES LABELS fuzz
                         RESOURCE_LOCK ${VELT_ENGINE_LOCK_RESOURCE})
  endif()
  if(VELT_BUILD_FUZZ)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE velt_static)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    velt_set_warnings(${name})
    add_dependencies(velt_fuzzers ${name})
    # New inputs go to the build tree; the checked-in corpus stays as it is.
    set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
    file(MAKE_DIRECTORY ${work}/corpus ${work}/artifacts)
    add_test(NAME ${name}_run
      COMMAND ${name} -max_total_time=${VELT_FUZZ_SECONDS} -timeout=10
              -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix=${work}/artifacts/ ${work}/corpus ${corpus})
    set_tests_properties(${name}_run PROPERTIES LABELS fuzz-run
      TIMEOUT ${VELT_FUZZ_SECONDS}0)
  endif()
endfunction()

if(VELT_BUILD_FUZZ AND NOT TARGET velt_fuzzers)
  add_custom_target(velt_fuzzers)
endif()
