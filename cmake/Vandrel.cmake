# Helpers shared by the subsystem folders.

# vandrel_library(NAME [LINKS ...]): a static library from every .cpp below the
# current folder, with the repository root on the include path.
function(vandrel_library name)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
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

# vandrel_tests(PREFIX LINKS ...): one GoogleTest program per .cpp in the current
# folder (PREFIX_<file stem>), registered with CTest. Any *.cmake file in the folder
# is included too, for tests that are not GoogleTest programs (generator checks).
function(vandrel_tests prefix)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(src ${sources})
        get_filename_component(stem ${src} NAME_WE)
        set(exe ${prefix}_${stem})
        add_executable(${exe} ${src})
        target_link_libraries(${exe} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
        target_compile_definitions(${exe} PRIVATE VANDREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
        gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60
                             PROPERTIES ENVIRONMENT "VANDREL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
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
