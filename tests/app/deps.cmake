# The programs' start with every allocation refused: the preloaded refusal, built before the tests run.
add_dependencies(zere_tests_app zere_test_refuse_allocations)
target_compile_definitions(zere_tests_app PRIVATE
  ZERE_REFUSE_ALLOCATIONS_PRELOAD="$<TARGET_FILE:zere_test_refuse_allocations>")
