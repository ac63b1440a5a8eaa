# quarvel_add_test(<name> SOURCES <files...> LIBS <targets...> [QTEST])
# One ctest target per test program, always on Qt's offscreen platform.
# QTEST programs use Qt Test; the others GoogleTest with its own main. Every one has the shared
# helpers of tests/support (qv_test_support and the headers beside it).
function(quarvel_add_test name)
  cmake_parse_arguments(T "QTEST" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${T_LIBS} qv_test_support)
  if(T_QTEST)
    target_link_libraries(${name} PRIVATE Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    QUARVEL_CORPUS_DIR="${QUARVEL_CORPUS_DIR}"
    QUARVEL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QUARVEL_TEST_ENVIRONMENT}" TIMEOUT 900)
endfunction()
