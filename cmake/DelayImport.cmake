# setup_delay_import(<target> <dll base name>): an imported library named <target> through which
# calls into <dll>.dll load that DLL at their first use instead of at process start (delay-load).
# Its exports are those of the toolchain's own import library; dlltool writes the delay-load
# import library from them. Used for DLLs that must not be loaded before the entry has narrowed
# the DLL search: what such a DLL needs in turn is then searched for in the system folder only.
function(setup_delay_import target dll)
  find_library(implib_${dll} NAMES lib${dll}.a REQUIRED)
  execute_process(COMMAND ${CMAKE_NM} --defined-only ${implib_${dll}}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "setup_delay_import: ${CMAKE_NM} cannot read ${implib_${dll}}")
  endif()
  # Each function of the import library is a text symbol: "ShellExecuteA" (x86_64),
  # "_ShellExecuteA@24" (i686, where dlltool's --kill-at imports it by its plain name).
  string(REGEX MATCHALL "[0-9a-fA-F]+ T [^\n]+" lines "${symbols}")
  set(def "LIBRARY ${dll}.dll\nEXPORTS\n")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-fA-F]+ T " "" name "${line}")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      string(REGEX REPLACE "^_" "" name "${name}")
    endif()
    if(name MATCHES "^[A-Za-z][A-Za-z0-9_@]*$")
      string(APPEND def "${name}\n")
    endif()
  endforeach()
  set(dir ${PROJECT_BINARY_DIR}/delay_import)
  file(CONFIGURE OUTPUT ${dir}/${dll}.def CONTENT "${def}")
  set(kill_at "")
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(kill_at --kill-at)
  endif()
  add_custom_command(
    OUTPUT ${dir}/lib${dll}_delay.a
    COMMAND ${CMAKE_DLLTOOL} --input-def ${dir}/${dll}.def --dllname ${dll}.dll ${kill_at}
            --output-delaylib ${dir}/lib${dll}_delay.a
    DEPENDS ${dir}/${dll}.def
    COMMENT "Delay-load import library of ${dll}.dll"
    VERBATIM)
  add_custom_target(${target}_implib DEPENDS ${dir}/lib${dll}_delay.a)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${dir}/lib${dll}_delay.a)
  add_dependencies(${target} ${target}_implib)
endfunction()
