# The HTTPS tests make their certificates and serve TLS with OpenSSL.
target_link_libraries(zere_tests_net PRIVATE PkgConfig::OPENSSL)
