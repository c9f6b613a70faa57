# The harnesses of the game's readers, replayed over their seed corpora in the normal test run: reader_seeds
# writes the seeds (a test fixture), and each harness's entry, built without libFuzzer into <name>_replay,
# takes every seed of its folder.
set(fuzz_dir ${PROJECT_SOURCE_DIR}/tools/fuzz)
set(fuzz_seeds ${PROJECT_BINARY_DIR}/fuzz-seeds)
set(fuzz_env "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null")
file(GLOB fuzz_headers CONFIGURE_DEPENDS ${fuzz_dir}/*.h)

add_executable(reader_seeds ${fuzz_dir}/reader_seeds.cpp)
zere_link_used(reader_seeds PRIVATE ${fuzz_dir}/reader_seeds.cpp ${fuzz_headers})
target_link_libraries(reader_seeds PRIVATE zere_test_support)
add_test(NAME FuzzReaderSeedsWrite COMMAND reader_seeds ${fuzz_seeds})
set_tests_properties(FuzzReaderSeedsWrite PROPERTIES FIXTURES_SETUP fuzz_reader_seeds ENVIRONMENT "${fuzz_env}")

foreach(name IN ITEMS save_file csv_import settings code_page_text download_answer)
  set(src ${fuzz_dir}/${name}_fuzz.cpp)
  add_executable(${name}_replay ${src} ${fuzz_dir}/replay_main.cpp)
  zere_link_used(${name}_replay PRIVATE ${src} ${fuzz_dir}/replay_main.cpp ${fuzz_headers})
  target_link_libraries(${name}_replay PRIVATE zere_test_support)
  add_test(NAME FuzzReplay_${name} COMMAND ${name}_replay ${fuzz_seeds}/${name})
  set_tests_properties(FuzzReplay_${name} PROPERTIES FIXTURES_REQUIRED fuzz_reader_seeds
    ENVIRONMENT "${fuzz_env}")
endforeach()

# Inputs that once showed a fault in a media harness, replayed as they stand (tools/fuzz/repro/<name>/; the
# libFuzzer runs take the folder as a seed corpus too).
foreach(name IN ITEMS media_movie media_image)
  set(src ${fuzz_dir}/${name}_fuzz.cpp)
  add_executable(${name}_replay ${src} ${fuzz_dir}/replay_main.cpp)
  zere_link_used(${name}_replay PRIVATE ${src} ${fuzz_dir}/replay_main.cpp ${fuzz_headers})
  target_link_libraries(${name}_replay PRIVATE zere_test_support)
  add_test(NAME FuzzReplay_${name} COMMAND ${name}_replay ${fuzz_dir}/repro/${name})
  set_tests_properties(FuzzReplay_${name} PROPERTIES ENVIRONMENT "${fuzz_env}")
endforeach()
