# GoogleTest (the tests and their support) and Google Benchmark (the benchmarks). Without them the runtime,
# the tools and the sample game's writer still build (./run.sh): the tests and benchmarks are left out, and
# one line says so. ZERE_REQUIRE_TEST_FRAMEWORKS in the environment (./test.sh sets it) and the fuzz build
# require them.
set(zere_missing_frameworks)
find_package(GTest QUIET)
if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gmock)
  list(APPEND zere_missing_frameworks "GoogleTest (gtest, gmock)")
endif()
if(ZERE_BUILD_BENCH)
  find_package(benchmark QUIET)
  if(NOT TARGET benchmark::benchmark)
    list(APPEND zere_missing_frameworks "Google Benchmark (benchmark)")
  endif()
endif()
if(zere_missing_frameworks)
  list(JOIN zere_missing_frameworks " and " zere_missing)
  if(ZERE_BUILD_FUZZ OR NOT "$ENV{ZERE_REQUIRE_TEST_FRAMEWORKS}" STREQUAL "")
    message(FATAL_ERROR "${zere_missing} not found: the tests, benchmarks and fuzz harnesses need them "
      "(scripts/bootstrap --tests names what is missing)")
  endif()
  message(NOTICE "configure: the tests and benchmarks are left out: ${zere_missing} not found (./test.sh "
    "needs them; scripts/bootstrap --tests names what is missing)")
  # Shadows the options for this configure only: a later configure that finds them builds them again.
  set(ZERE_BUILD_TESTS OFF)
  set(ZERE_BUILD_BENCH OFF)
endif()
