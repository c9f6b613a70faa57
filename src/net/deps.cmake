# The download worker's HTTP client, and OpenSSL for its certificate checks.
target_link_libraries(zere_net PRIVATE PkgConfig::CURL PkgConfig::OPENSSL)
