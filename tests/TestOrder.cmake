# The order of a program's discovered tests on a build folder without the timings of an earlier run (ctest keeps
# them in Testing/Temporary/CTestCostData.txt and orders by them once it has them). A suite's first test makes the
# suite's shared new data file (TestSupport::SharedFile) while its other tests wait for it; run in the order of
# discovery, a suite's tests start together and most of the slots wait. So the first test of every suite starts
# before the second of any, the second before the third, and so on: by a suite's second test its file is there.
# tarvin_tests includes this with tarvin_order_tests naming the program's tests; tests/LongTests.cmake comes after
# and puts the longest first.
foreach(test IN LISTS tarvin_order_tests)
  string(REGEX MATCH "^[^.]*" suite "${test}")
  string(MAKE_C_IDENTIFIER "tarvin_rank_${suite}" rank_var)
  if(NOT DEFINED ${rank_var})
    set(${rank_var} 0)
  endif()
  # Below the long tests' costs (whole seconds): millionths written with all six decimals, 0.500000 for a
  # suite's first test and falling with the rank, so that a tenth test never reads as more than a first.
  math(EXPR cost_micro "1000000 / (${${rank_var}} + 2)")
  string(LENGTH "${cost_micro}" digits)
  math(EXPR padding "6 - ${digits}")
  string(REPEAT "0" ${padding} zeros)
  set(cost "0.${zeros}${cost_micro}")
  set_tests_properties("${test}" PROPERTIES COST ${cost})
  math(EXPR ${rank_var} "${${rank_var}} + 1")
endforeach()
