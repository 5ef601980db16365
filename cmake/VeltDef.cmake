# velt_read_def_names(out def_file): the export names listed under EXPORTS in
# a .def file, without their @N decoration. Used at configure time and by
# CheckBinary.cmake in script mode.
function(velt_read_def_names out def_file)
  file(STRINGS ${def_file} lines)
  set(names "")
  set(in_exports OFF)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ";.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "EXPORTS")
      set(in_exports ON)
    elseif(in_exports AND NOT line STREQUAL "")
      string(REGEX REPLACE "[@ =].*" "" name "${line}")
      list(APPEND names ${name})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
