# Main dictionaries of the language table, built from Debian's word lists:
# for each language whose list is installed, its compressed lexicon
# veltXX2.clx and an empty text lexicon veltXX.tlx whose header carries the
# language, so that the language's file list opens on a new installation.
# Languages without a list are left out; the build never fails for them.
#
# Each row: entry code, language id letters (the Norwegian ids differ from
# their codes), Debian package, word list. The list is a cache variable,
# VELT_WORDLIST_<CODE> (VELT_WORDLIST for am), so that a list from elsewhere
# can be named; Finnish has no Debian list.
set(VELT_DICTIONARY_TABLE
  "am|am|wamerican|/usr/share/dict/american-english"
  "br|br|wbritish|/usr/share/dict/british-english"
  "sc|sc|wcatalan|/usr/share/dict/catalan"
  "da|da|wdanish|/usr/share/dict/danish"
  "du|du|wdutch|/usr/share/dict/dutch"
  "fi|fi||"
  "fr|fr|wfrench|/usr/share/dict/french"
  "ge|ge|wngerman|/usr/share/dict/ngerman"
  "it|it|witalian|/usr/share/dict/italian"
  "nb|cb|wnorwegian|/usr/share/dict/bokmaal"
  "no|cd|wnorwegian|/usr/share/dict/nynorsk"
  "pb|pb|wbrazilian|/usr/share/dict/brazilian"
  "po|po|wportuguese|/usr/share/dict/portuguese"
  "sp|sp|wspanish|/usr/share/dict/spanish"
  "sw|sw|wswedish|/usr/share/dict/swedish")

# The English dictionaries also get a word-frequency side file veltXX2.frq
# (how common each word is, for the ranking of rank/) from Debian's scowl
# lists, the regional ones named here besides the english-* ones.
set(VELT_SCOWL_DIR /usr/share/dict/scowl CACHE PATH
    "SCOWL word lists for the .frq side files (Debian's scowl)")
set(VELT_SCOWL_VARIANT_am american)
set(VELT_SCOWL_VARIANT_br british)

# velt_dictionary_row(ROW CODE ID PACKAGE LIST): splits one row of the table.
# LIST is the effective word list (the cache variable's value).
function(velt_dictionary_row row code_var id_var package_var list_var)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 code)
  list(GET fields 1 id)
  list(GET fields 2 package)
  list(GET fields 3 default_list)
  if(code STREQUAL "am")
    set(variable VELT_WORDLIST)
    set(help "Word list for the built-in dictionary")
  else()
    string(TOUPPER ${code} upper)
    set(variable VELT_WORDLIST_${upper})
    set(help "Word list for velt${code}2.clx (empty: none)")
  endif()
  set(${variable} "${default_list}" CACHE FILEPATH "${help}")
  set(${code_var} ${code} PARENT_SCOPE)
  set(${id_var} ${id} PARENT_SCOPE)
  set(${package_var} "${package}" PARENT_SCOPE)
  set(${list_var} "${${variable}}" PARENT_SCOPE)
endfunction()

# velt_add_dictionaries(TOOL_TARGET DIR): the build rules; sets
# VELT_BUILT_DICTIONARIES in the caller to the codes of the languages built.
# veltam2.clx keeps its own target velt_dictionary, which scripts build
# alone; velt_dictionaries builds every file.
function(velt_add_dictionaries tool dir)
  set(built "")
  set(outputs "")
  if(EXISTS "${VELT_SCOWL_DIR}" AND NOT TARGET velt_make_frequencies)
    add_executable(velt_make_frequencies
      ${PROJECT_SOURCE_DIR}/rank/generator/make_frequencies.cc
      ${PROJECT_SOURCE_DIR}/tools/cp1252.cc)
    target_include_directories(velt_make_frequencies PRIVATE
      ${PROJECT_SOURCE_DIR}/tools)
    target_link_libraries(velt_make_frequencies PRIVATE velt_static)
    velt_set_warnings(velt_make_frequencies)
  elseif(NOT EXISTS "${VELT_SCOWL_DIR}")
    message(STATUS "velt: no .frq side files (install scowl)")
  endif()
  foreach(row IN LISTS VELT_DICTIONARY_TABLE)
    velt_dictionary_row("${row}" code id package wordlist)
    if(wordlist STREQUAL "" OR NOT EXISTS "${wordlist}")
      if(package STREQUAL "")
        string(TOUPPER ${code} upper)
        set(hint "no Debian list; set VELT_WORDLIST_${upper}")
      else()
        set(hint "install ${package}")
      endif()
      message(STATUS "velt: no velt${code}2.clx (${hint})")
      continue()
    endif()
    set(clx velt${code}2.clx)
    set(tlx velt${code}.tlx)
    # --summary: one line per dictionary in the build log, with the lines
    # the format cannot take counted by reason.
    add_custom_command(
      OUTPUT ${dir}/${clx}
      COMMAND ${tool} compress --summary --language ${id} -o ${clx} ${wordlist}
      WORKING_DIRECTORY ${dir}
      DEPENDS ${tool} ${wordlist}
      COMMENT "Building the dictionary ${clx} from ${wordlist}"
      VERBATIM)
    # The engine will not create over an existing file.
    add_custom_command(
      OUTPUT ${dir}/${tlx}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${tlx}
      COMMAND ${tool} dict create --header --language ${id} ${tlx}
      WORKING_DIRECTORY ${dir}
      DEPENDS ${tool}
      COMMENT "Writing the empty text lexicon ${tlx}"
      VERBATIM)
    set(frq_output "")
    if(DEFINED VELT_SCOWL_VARIANT_${code} AND TARGET velt_make_frequencies)
      set(frq velt${code}2.frq)
      add_custom_command(
        OUTPUT ${dir}/${frq}
        COMMAND velt_make_frequencies -o ${frq} --words ${wordlist}
                --scowl ${VELT_SCOWL_DIR} --variant ${VELT_SCOWL_VARIANT_${code}}
        WORKING_DIRECTORY ${dir}
        DEPENDS velt_make_frequencies ${wordlist}
        COMMENT "Writing the word frequencies ${frq}"
        VERBATIM)
      set(frq_output ${dir}/${frq})
      install(FILES ${dir}/${frq} DESTINATION ${CMAKE_INSTALL_DATADIR}/velt)
    endif()
    if(code STREQUAL "am")
      add_custom_target(velt_dictionary ALL DEPENDS ${dir}/${clx} ${frq_output})
    else()
      list(APPEND outputs ${dir}/${clx} ${frq_output})
    endif()
    list(APPEND outputs ${dir}/${tlx})
    install(FILES ${dir}/${clx} ${dir}/${tlx}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/velt)
    list(APPEND built ${code})
  endforeach()
  # The rule of veltam2.clx belongs to velt_dictionary alone: a second
  # target naming the same output could run it twice at once.
  add_custom_target(velt_dictionaries ALL DEPENDS ${outputs})
  if(TARGET velt_dictionary)
    add_dependencies(velt_dictionaries velt_dictionary)
  endif()
  set(VELT_BUILT_DICTIONARIES ${built} PARENT_SCOPE)
endfunction()
