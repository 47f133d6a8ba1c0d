# harnwick_subsystem(<name> [LINKS ...] [UI_LINKS ...])
# A subsystem folder: its *.cpp form the core library <name>, which never links
# Qt Widgets; ui/*.cpp form <name>_ui, its windows. A folder without sources yet
# gives an interface target, so dependants can already name it.
function(harnwick_subsystem name)
  cmake_parse_arguments(ARG "" "" "LINKS;UI_LINKS" ${ARGN})
  file(GLOB core_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB ui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp)
  if(core_sources)
    add_library(${name} STATIC ${core_sources})
    target_link_libraries(${name} PUBLIC harnwick_options ${ARG_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE harnwick_options ${ARG_LINKS})
  endif()
  if(ui_sources)
    add_library(${name}_ui STATIC ${ui_sources})
    target_link_libraries(${name}_ui PUBLIC harnwick_options ${name} Qt6::Widgets ${ARG_UI_LINKS})
  endif()
endfunction()

# The stand-ins tests/support/standins/<library>.cpp of every library the
# target links, directly or through another: a test binary answers each seam
# its test leaves ungiven with a fake, which the programs never have.
function(harnwick_link_standins target)
  set(seen "")
  get_target_property(queue ${target} LINK_LIBRARIES)
  while(queue)
    list(POP_FRONT queue lib)
    if(NOT TARGET ${lib} OR lib IN_LIST seen OR lib MATCHES "::")
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(more ${lib} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(more ${lib} LINK_LIBRARIES)
    endif()
    if(more)
      list(APPEND queue ${more})
    endif()
    set(standin ${PROJECT_SOURCE_DIR}/tests/support/standins/${lib}.cpp)
    if(EXISTS ${standin})
      target_sources(${target} PRIVATE ${standin})
    endif()
  endwhile()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endfunction()

# harnwick_test(<name> [LINKS ...]): every *.cpp of the folder in one GoogleTest
# executable, run by CTest with the offscreen platform. SUPPORT picks the test
# main: test_support (a GUI application) by default, test_support_ui for widgets.
# TEST_FILTER leaves out the tests a folder runs on a screen of its own.
# FOLLOWS_LOCALE: the tests' fixtures take the separators of the locale the run
# has, as the programs do; without it they keep en_US's, which their texts
# were written in.
function(harnwick_test name)
  cmake_parse_arguments(ARG "FOLLOWS_LOCALE" "SUPPORT;TEST_FILTER" "LINKS" ${ARGN})
  if(NOT ARG_SUPPORT)
    set(ARG_SUPPORT test_support)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE harnwick_options ${ARG_SUPPORT} GTest::gmock ${ARG_LINKS})
  harnwick_link_standins(${name})
  set(filter)
  if(ARG_TEST_FILTER)
    set(filter TEST_FILTER ${ARG_TEST_FILTER})
  endif()
  # Labelled by binary, so that a lane can run some binaries again (scripts/test).
  set(follow)
  if(ARG_FOLLOWS_LOCALE)
    set(follow ENVIRONMENT_MODIFICATION "HARNWICK_TESTS_FOLLOW_LOCALE=set:1")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${filter}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${follow} LABELS ${name})
endfunction()

# harnwick_test_in_locales(<binary> <gtest filter> <locale>...): those tests of
# the binary once more under each locale (LANG and LC_ALL), named
# "<locale>/<suite>.<test>", whatever locale the run itself has.
function(harnwick_test_in_locales name filter)
  foreach(locale ${ARGN})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER ${filter} TEST_PREFIX "${locale}/"
      PROPERTIES ENVIRONMENT "LC_ALL=${locale}" ENVIRONMENT_MODIFICATION "LANG=set:${locale}" LABELS locales)
  endforeach()
endfunction()

# harnwick_bench(<name> SOURCES ... LINKS ... GOALS ...): a Google Benchmark
# executable, and its test: run once at the tiny size, it must end well and
# print each of GOALS as a name=value line.
function(harnwick_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;GOALS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE harnwick_options benchmark::benchmark ${ARG_LINKS})
  target_compile_definitions(${name} PRIVATE ${HARNWICK_SHARE_DEFINE})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  harnwick_link_standins(${name})
  harnwick_bench_test(${name} GOALS ${ARG_GOALS} COMMAND $<TARGET_FILE:${name}>)
endfunction()

# harnwick_bench_test(<name> GOALS ... COMMAND ... [ENVIRONMENT ...]): the test
# bench.<name>, which runs COMMAND with BENCH_TINY set, so that every
# benchmark shows in each test run that it starts and reports; the full sizes
# stay for measuring. Exit status 77 (nothing to compare with) skips it.
function(harnwick_bench_test name)
  cmake_parse_arguments(ARG "" "" "GOALS;COMMAND;ENVIRONMENT" ${ARGN})
  add_test(NAME bench.${name} COMMAND ${PROJECT_SOURCE_DIR}/bench/check-goals ${ARG_GOALS} -- ${ARG_COMMAND})
  set(environment BENCH_TINY=1 QT_QPA_PLATFORM=offscreen ${ARG_ENVIRONMENT})
  set_tests_properties(bench.${name} PROPERTIES LABELS bench TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "${environment}")
endfunction()

# Adds every subfolder that has a CMakeLists.txt, in name order.
function(harnwick_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child ${children})
    get_filename_component(dir ${child} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# harnwick_ui_test(<name> [LINKS ...]): as harnwick_test, with a widgets application.
function(harnwick_ui_test name)
  harnwick_test(${name} SUPPORT test_support_ui ${ARGN})
endfunction()
