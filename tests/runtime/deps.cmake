# The out-of-memory ending's tests refuse allocations through the replaced operator new.
target_link_libraries(zere_tests_runtime PRIVATE zere_test_allocation_limit)
