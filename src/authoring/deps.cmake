# The sound, movie and image writers encode with the codec libraries' encoders (never linked into zere).
target_link_libraries(zere_authoring PRIVATE PkgConfig::VORBISENC PkgConfig::OPUSFILE PkgConfig::THEORA
  PkgConfig::PNG PkgConfig::ZLIB)
