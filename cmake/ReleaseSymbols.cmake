# Release builds of the Windows programs: sections that nothing uses are dropped at link time, and
# each shipped program goes out stripped, its symbols kept beside it in <program>.debug for crash
# analysis (gdb reads them with `symbol-file`, or finds them by the program's .gnu_debuglink).
# What the collection drops is mostly read-only data: the mingw linker script keeps every .eh_frame
# (i686) and .pdata (x86_64) input section whole, and those point at each function of their object,
# so the code of a linked object stays. Unused code has to go at its source.
if(WIN32 AND CMAKE_BUILD_TYPE STREQUAL "Release")
  set(SETUP_SPLIT_SYMBOLS ON)
  # Built for size: the setup without its package stays within 1 MiB. The code whose speed an
  # install depends on (the package's decoding, digest and extraction worker, and the LZMA SDK's
  # decoder) keeps -O3 through SETUP_SPEED_CRITICAL (src/package, and lzma_dec here).
  string(REPLACE "-O3" "-Os" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
  string(REPLACE "-O3" "-Os" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")
  set(SETUP_SPEED_CRITICAL -O3)
  target_compile_options(lzma_dec PRIVATE ${SETUP_SPEED_CRITICAL})
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections)
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "A release build needs objcopy of the cross binutils to keep the symbols apart")
  endif()
else()
  set(SETUP_SPLIT_SYMBOLS OFF)
endif()

# setup_split_symbols(<target> [NO_LINK]): after each link of <target>, its symbols and debug
# sections go to <file>.debug and leave the program. The program names that file in a
# .gnu_debuglink section unless NO_LINK: a setup stub must end with its resource section and base
# relocations, the only sections packtool make-setup can move, and with nothing after them. So a
# stub also gets its section names cut to the 8 bytes of the section table, as `ld -s` does: a
# longer name (.eh_frame) lives in the COFF string table, which would follow the last section and
# keep a symbol table pointer in the header. Nothing happens outside release builds.
function(setup_split_symbols target)
  cmake_parse_arguments(S "NO_LINK" "" "" ${ARGN})
  if(NOT SETUP_SPLIT_SYMBOLS)
    return()
  endif()
  set(file $<TARGET_FILE:${target}>)
  if(S_NO_LINK)
    set(strip_step COMMAND ${CMAKE_OBJCOPY} --strip-all --long-section-names disable ${file})
  else()
    set(strip_step
      COMMAND ${CMAKE_OBJCOPY} --strip-all ${file}
      COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug ${file})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${file} ${file}.debug
    ${strip_step}
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Keeping the symbols of ${target} in a .debug file beside it"
    VERBATIM)
endfunction()
