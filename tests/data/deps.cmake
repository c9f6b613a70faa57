# The damaged-file sweep watches every allocation through the replaced operator new.
target_link_libraries(zere_tests_data PRIVATE zere_test_allocation_limit)
