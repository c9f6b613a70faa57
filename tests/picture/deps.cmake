# The tests of images whose memory is refused limit allocations through the replaced operator new.
target_link_libraries(zere_tests_picture PRIVATE zere_test_allocation_limit)
