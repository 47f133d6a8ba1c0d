# harnwick_core(<name> [SOURCES ...] [LINKS ...])
# A subsystem's core library: never links Qt Widgets. Until the folder holds
# sources it is an interface target, so dependants can already name it.
function(harnwick_core name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC harnwick_options ${ARG_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE harnwick_options ${ARG_LINKS})
  endif()
endfunction()

# harnwick_ui(<name> SOURCES ... [LINKS ...]): a subsystem's windows.
function(harnwick_ui name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC harnwick_options Qt6::Widgets ${ARG_LINKS})
endfunction()

# harnwick_test(<name> SOURCES ... LINKS ...): a GoogleTest executable run by CTest.
function(harnwick_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE harnwick_options test_support GTest::gmock ${ARG_LINKS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# harnwick_bench(<name> SOURCES ... LINKS ...): a Google Benchmark executable.
function(harnwick_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE harnwick_options benchmark::benchmark ${ARG_LINKS})
endfunction()
