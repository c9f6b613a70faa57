# The per-thread scratch's test refuses allocations through the replaced operator new and malloc.
target_link_libraries(zere_tests_map PRIVATE zere_test_allocation_limit)
