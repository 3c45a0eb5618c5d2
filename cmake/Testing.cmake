# Test helpers shared by every module.
include(CTest)

# add_unit_test(<name> SOURCES <files...> LIBS <targets...>): a native GoogleTest executable
# (tests/unit is part of native builds only).
function(add_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS unit)
endfunction()

# add_wine_test(<name> COMMAND <script> [args...] [DEPENDS targets] [LABELS extra] [MANAGED]):
# a test run under wine in a fresh prefix copied from the template that the wine_prefix fixture
# boots once per ctest run. The template's windows are unmanaged (boot_template.sh); MANAGED gives
# the test's copy wine's managed windows instead, for a test that needs them (say why there). Both Windows builds run them, each in its lane (tests/wine/lane.sh):
# the x86_64 build under the machine's wine64 (label wine64), the i686 release build under wine32
# inside the root of scripts/wine32-root.sh (label wine32). SETUP_WINE_ENV is the environment
# every wine test and the template's boot get.
set(SETUP_WINE_TESTS OFF)
if(WIN32 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|i686)$")
  set(SETUP_WINE_TESTS ON)
endif()
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  set(SETUP_WINE_LANE_LABEL wine32)
else()
  set(SETUP_WINE_LANE_LABEL wine64)
endif()
set(SETUP_WINE_ENV
    "SETUP_WINE_ARCH=${CMAKE_SYSTEM_PROCESSOR}"
    "SETUP_BUILD_DIR=${PROJECT_BINARY_DIR}"
    "SETUP_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "WINE_TEMPLATE_PREFIX=${PROJECT_BINARY_DIR}/wine-template")

function(add_wine_test name)
  cmake_parse_arguments(T "MANAGED" "TIMEOUT" "COMMAND;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(prefix_options "")
  if(T_MANAGED)
    set(prefix_options --managed)
  endif()
  add_test(NAME ${name}
           COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/run_in_prefix.sh ${prefix_options} ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES
    LABELS "wine;${SETUP_WINE_LANE_LABEL};${T_LABELS}"
    FIXTURES_REQUIRED wine_prefix
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "${SETUP_WINE_ENV}")
endfunction()
