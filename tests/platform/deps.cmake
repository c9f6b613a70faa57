# The tests of images whose memory is refused limit allocations through the replaced operator new.
target_link_libraries(zere_tests_platform PRIVATE zere_test_allocation_limit)
# The image decoder tests write their PNG and TIFF fixtures with libpng, zlib and libtiff, and compare with
# libpng's simplified reader.
target_link_libraries(zere_tests_platform PRIVATE PkgConfig::PNG PkgConfig::TIFF PkgConfig::ZLIB)
