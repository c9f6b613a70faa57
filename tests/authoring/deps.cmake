# The writers' tests under refused memory replace operator new.
target_link_libraries(zere_tests_authoring PRIVATE zere_test_allocation_limit)
