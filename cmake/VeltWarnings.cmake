# Warnings are defined here once; VELT_WERROR (on in CI) makes them errors.
function(velt_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow
    -Wno-unused-parameter $<$<BOOL:${VELT_WERROR}>:-Werror>)
endfunction()
