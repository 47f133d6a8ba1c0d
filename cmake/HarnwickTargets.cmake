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

# harnwick_test(<name> [LINKS ...]): every *.cpp of the folder in one GoogleTest
# executable, run by CTest with the offscreen platform. SUPPORT picks the test
# main: test_support (a GUI application) by default, test_support_ui for widgets.
function(harnwick_test name)
  cmake_parse_arguments(ARG "" "SUPPORT" "LINKS" ${ARGN})
  if(NOT ARG_SUPPORT)
    set(ARG_SUPPORT test_support)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE harnwick_options ${ARG_SUPPORT} GTest::gmock ${ARG_LINKS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# harnwick_bench(<name> SOURCES ... LINKS ...): a Google Benchmark executable.
function(harnwick_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE harnwick_options benchmark::benchmark ${ARG_LINKS})
  target_compile_definitions(${name} PRIVATE ${HARNWICK_SHARE_DEFINE})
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
