# Shared build helpers: warnings, sanitizers, test and benchmark registration.

if(HC_SANITIZE)
  string(REPLACE "," ";" _hc_san_list "${HC_SANITIZE}")
  set(_hc_san_flags "-fsanitize=${HC_SANITIZE}" -fno-omit-frame-pointer -fno-sanitize-recover=all)
  # GCC leaves out-of-range float to int conversions out of "undefined"; clang's includes them.
  if("undefined" IN_LIST _hc_san_list)
    list(APPEND _hc_san_flags -fsanitize=float-cast-overflow)
  endif()
  add_compile_options(${_hc_san_flags})
  add_link_options(${_hc_san_flags})
endif()

if(HC_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Our own targets build with no warnings under GCC and clang; generated code is compiled with -w.
option(HC_WERROR "Treat warnings in our own targets as errors" ON)
function(hc_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # Named although -Wall has them: a hidden init overload, a missing override, an unused field.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Woverloaded-virtual -Winconsistent-missing-override
                                             -Wunused-private-field)
  endif()
  if(HC_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# hc_add_test(NAME name SOURCES a.cpp ... [LIBS lib ...] [LABELS label ...])
# One GoogleTest executable; each test case becomes a CTest test.
function(hc_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT HC_BUILD_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    HC_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    HC_BINARY_DIR="${PROJECT_BINARY_DIR}"
    HC_PYTHON="${Python3_EXECUTABLE}")
  hc_warnings(${T_NAME})
  # A test's own files compile at -O1 with line tables only, well over twice as fast as at the build's
  # -O2 -g; the code under test keeps the build's optimisation, and failures still name their lines.
  target_compile_options(${T_NAME} PRIVATE -g1 $<$<CONFIG:RelWithDebInfo>:-O1>)
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${T_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# hc_add_bench(NAME name SOURCES a.cpp ... [LIBS lib ...])
# A Google Benchmark executable, plus a short CTest smoke run so that it keeps building and printing.
function(hc_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT HC_BUILD_BENCH)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  hc_warnings(${B_NAME})
  if(HC_BUILD_TESTS)
    add_test(NAME ${B_NAME}.smoke COMMAND ${B_NAME} --benchmark_min_time=0.001)
    set_tests_properties(${B_NAME}.smoke PROPERTIES LABELS bench)
  endif()
endfunction()

# hc_folder(TARGET lib [TESTS name] [TEST_LIBS lib ...] [SUBDIRS dir ...])
# Adds every *.cpp of the calling folder (and of each SUBDIRS folder below it) to the library
# target, and every tests/*.cpp to one GoogleTest executable named TESTS (when given and the
# folder has tests).
function(hc_folder)
  cmake_parse_arguments(F "" "TARGET;TESTS" "TEST_LIBS;SUBDIRS" ${ARGN})
  set(_globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(_sub ${F_SUBDIRS})
    list(APPEND _globs ${CMAKE_CURRENT_SOURCE_DIR}/${_sub}/*.cpp)
  endforeach()
  file(GLOB _srcs CONFIGURE_DEPENDS ${_globs})
  if(_srcs)
    target_sources(${F_TARGET} PRIVATE ${_srcs})
  endif()
  if(F_TESTS)
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(_tests)
      hc_add_test(NAME ${F_TESTS} SOURCES ${_tests} LIBS ${F_TARGET} ${F_TEST_LIBS})
    endif()
  endif()
endfunction()

# hc_find_java([DEVELOPMENT]): the JNI headers and libjvm (JNI_INCLUDE_DIRS, JAVA_JVM_LIBRARY), and
# javac too with DEVELOPMENT; Debian's OpenJDK 17 unless JAVA_HOME names another. A macro, so that
# the variables reach the caller.
macro(hc_find_java)
  if(NOT JAVA_HOME AND EXISTS /usr/lib/jvm/java-17-openjdk-amd64)
    set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64)
  endif()
  find_package(JNI REQUIRED COMPONENTS JVM)
  # A macro's ARGN is not a variable that IN_LIST can read: copy it into one first.
  set(_hc_find_java_args ${ARGN})
  if("DEVELOPMENT" IN_LIST _hc_find_java_args)
    find_package(Java REQUIRED COMPONENTS Development)
  endif()
endmacro()

# hc_javac(TARGET name OUT dir SOURCES a.java ...): compiles the sources into the class folder dir
# (emptied first); the target is done once they are. Needs hc_find_java(DEVELOPMENT).
function(hc_javac)
  cmake_parse_arguments(J "" "TARGET;OUT" "SOURCES" ${ARGN})
  add_custom_command(
    OUTPUT ${J_OUT}.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${J_OUT}
    COMMAND ${Java_JAVAC_EXECUTABLE} -nowarn -encoding UTF-8 -d ${J_OUT} ${J_SOURCES}
    COMMAND ${CMAKE_COMMAND} -E touch ${J_OUT}.stamp
    DEPENDS ${J_SOURCES}
    COMMENT "javac ${J_TARGET}")
  add_custom_target(${J_TARGET} DEPENDS ${J_OUT}.stamp)
endfunction()

# hc_protobuf_lite(TARGET name PROTO file.proto LIBRARY lib): generates file.pb.{h,cc} for the lite
# runtime into the build tree beside the source folder's path (included as "<folder>/file.pb.h") and
# compiles file.pb.cc into lib, without warnings (generated code); the target is the generation.
function(hc_protobuf_lite)
  cmake_parse_arguments(P "" "TARGET;PROTO;LIBRARY" "" ${ARGN})
  get_filename_component(_name ${P_PROTO} NAME_WE)
  get_filename_component(_dir ${P_PROTO} DIRECTORY)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_dir})
  set(_out ${PROJECT_BINARY_DIR}/${_rel})
  add_custom_command(
    OUTPUT ${_out}/${_name}.pb.h ${_out}/${_name}.pb.cc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}
    COMMAND protobuf::protoc --cpp_out=lite:${_out} -I ${_dir} ${P_PROTO}
    DEPENDS ${P_PROTO} protobuf::protoc
    COMMENT "protoc ${_name}.proto (lite)"
    VERBATIM)
  add_custom_target(${P_TARGET} DEPENDS ${_out}/${_name}.pb.h ${_out}/${_name}.pb.cc)
  target_sources(${P_LIBRARY} PRIVATE ${_out}/${_name}.pb.cc)
  set_source_files_properties(${_out}/${_name}.pb.cc PROPERTIES COMPILE_OPTIONS "-w")
  add_dependencies(${P_LIBRARY} ${P_TARGET})
endfunction()
