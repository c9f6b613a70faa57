# The tests of the archive layer and the image cache under refused memory replace operator new.
target_link_libraries(zere_tests_files PRIVATE zere_test_allocation_limit)
