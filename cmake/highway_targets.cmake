# Which processor targets Highway compiles each vectorised file for. By default every target it
# can (the program picks the best the processor runs). With WANGTILES_SIMD_TARGETS=runnable, as
# the checked build has it, only those this machine runs, and as the fallback the one the GCC
# build ships (Highway's scalar target; GCC before 12.3 has no other), so every compiled target
# is one the tests run.
set(WANGTILES_SIMD_TARGETS "all" CACHE STRING "Highway targets to compile: all, or runnable (this machine's)")
if(WANGTILES_SIMD_TARGETS STREQUAL "runnable")
  try_run(probe_ran probe_built ${CMAKE_BINARY_DIR}/highway_probe ${CMAKE_CURRENT_LIST_DIR}/probes/runnable_simd_targets.cpp
          CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${HWY_INCLUDE_DIRS}" LINK_LIBRARIES ${HWY_LINK_LIBRARIES}
          COMPILE_DEFINITIONS -DHWY_BROKEN_EMU128=1 CXX_STANDARD 20
          COMPILE_OUTPUT_VARIABLE probe_log RUN_OUTPUT_VARIABLE unrunnable)
  if(NOT probe_built OR NOT probe_ran EQUAL 0)
    message(FATAL_ERROR "cannot find the Highway targets this machine runs:\n${probe_log}")
  endif()
  message(STATUS "Highway targets this machine does not run, left out: ${unrunnable}")
  add_compile_definitions(HWY_BROKEN_EMU128=1 HWY_DISABLED_TARGETS=${unrunnable})
elseif(NOT WANGTILES_SIMD_TARGETS STREQUAL "all")
  message(FATAL_ERROR "WANGTILES_SIMD_TARGETS is all or runnable, not ${WANGTILES_SIMD_TARGETS}")
endif()
