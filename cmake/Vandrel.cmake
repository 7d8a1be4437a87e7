# vandrel_add_folders(DIR ...): add_subdirectory for each folder that exists, in order.
macro(vandrel_add_folders)
    foreach(dir ${ARGN})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endmacro()

# Helpers shared by the subsystem folders.

# vandrel_library(NAME [LINKS ...]): a static library from every .cpp below the
# current folder, with the repository root on the include path.
function(vandrel_library name)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    # Sub-folders with a CMakeLists.txt of their own are targets of their own.
    set(sources "")
    foreach(src ${all_sources})
        get_filename_component(dir ${src} DIRECTORY)
        set(own TRUE)
        while(NOT dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
            if(EXISTS ${dir}/CMakeLists.txt)
                set(own FALSE)
                break()
            endif()
            get_filename_component(dir ${dir} DIRECTORY)
        endwhile()
        if(own)
            list(APPEND sources ${src})
        endif()
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    endif()
endfunction()

# The deadline of each test in seconds. CTest ends a test that runs longer; a test program's
# watchdog (tests/main/TestMain.cpp) names the stuck test a little before that. Generous, since
# a loaded machine runs the tests many times slower than an idle one, and more so under the
# sanitizers. A folder's vandrel_tests(... TIMEOUT n) gives its programs another one.
if(VANDREL_SANITIZE OR VANDREL_TSAN)
    set(VANDREL_TEST_TIMEOUT 1200 CACHE STRING "Deadline of each test in seconds")
else()
    set(VANDREL_TEST_TIMEOUT 600 CACHE STRING "Deadline of each test in seconds")
endif()

# vandrel_tests(PREFIX [TIMEOUT SECONDS] LINKS ...): one GoogleTest program per .cpp in the
# current folder (PREFIX_<file stem>), registered with CTest, each test with a deadline. Any
# *.cmake file in the folder is included too, for tests that are not GoogleTest programs
# (generator checks).
function(vandrel_tests prefix)
    cmake_parse_arguments(ARG "" "TIMEOUT" "LINKS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT ${VANDREL_TEST_TIMEOUT})
    endif()
    # The watchdog ends the test first, so that its message names the test.
    math(EXPR watchdog "${ARG_TIMEOUT} * 9 / 10")
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(src ${sources})
        get_filename_component(stem ${src} NAME_WE)
        set(exe ${prefix}_${stem})
        if(VANDREL_TSAN)
            # A program that replaces the allocator to count allocations cannot run under the
            # thread sanitizer, which owns the allocator; those tests stay in the other builds.
            file(STRINGS ${src} replaces REGEX "operator new\\(|CountingAllocator\\.h")
            if(replaces)
                continue()
            endif()
        endif()
        add_executable(${exe} ${src})
        target_link_libraries(${exe} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock vandrel_test_main)
        target_compile_definitions(${exe} PRIVATE VANDREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
        gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 EXTRA_ARGS --watchdog=${watchdog}
                             PROPERTIES ENVIRONMENT "VANDREL_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                                        TIMEOUT ${ARG_TIMEOUT})
    endforeach()
    file(GLOB extras CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
    foreach(extra ${extras})
        include(${extra})
    endforeach()
endfunction()

# vandrel_benchmark(PREFIX LINKS ...): one Google Benchmark program per .cpp in the
# current folder (PREFIX_<file stem>); never registered as a test.
function(vandrel_benchmark prefix)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(src ${sources})
        get_filename_component(stem ${src} NAME_WE)
        set(exe ${prefix}_${stem})
        add_executable(${exe} ${src})
        target_link_libraries(${exe} PRIVATE ${ARG_LINKS} benchmark::benchmark benchmark::benchmark_main)
    endforeach()
endfunction()
