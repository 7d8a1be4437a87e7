# Writes every target of the build with its folder, sources and links to
# ${CMAKE_BINARY_DIR}/vandrel_targets.txt and registers the CTest that reads it: a target may
# include only headers of itself and of the targets it links (directly or through their public
# links), and the links between our targets form no cycle. Include this file last, after every
# folder has added its targets.

function(_vandrel_collect_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        _vandrel_collect_targets(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(vandrel_write_target_list file)
    _vandrel_collect_targets(${PROJECT_SOURCE_DIR} targets)
    # One line a target, fields apart by tabs: name, type, source folder, sources, links, public
    # links, headers of its header file sets (lists apart by "|", since generator expressions
    # carry ";" and ",").
    set(text "")
    foreach(t ${targets})
        get_target_property(type ${t} TYPE)
        if(type STREQUAL "UTILITY" OR type STREQUAL "GLOBAL_TARGET")
            continue()
        endif()
        get_target_property(dir ${t} SOURCE_DIR)
        get_target_property(sources ${t} SOURCES)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${t} LINK_LIBRARIES)
        endif()
        get_target_property(public ${t} INTERFACE_LINK_LIBRARIES)
        set(headers "")
        get_target_property(sets ${t} HEADER_SETS)
        get_target_property(isets ${t} INTERFACE_HEADER_SETS)
        foreach(set IN LISTS sets isets)
            if(set STREQUAL "HEADERS")
                get_target_property(files ${t} HEADER_SET)
            else()
                get_target_property(files ${t} HEADER_SET_${set})
            endif()
            if(files)
                list(APPEND headers ${files})
            endif()
        endforeach()
        foreach(v sources links public headers)
            if(NOT ${v})
                set(${v} "")
            endif()
            string(REPLACE ";" "|" ${v} "${${v}}")
        endforeach()
        string(APPEND text "${t}\t${type}\t${dir}\t${sources}\t${links}\t${public}\t${headers}\n")
    endforeach()
    file(WRITE ${file} "${text}")
endfunction()

set(_vandrel_target_list ${CMAKE_BINARY_DIR}/vandrel_targets.txt)
vandrel_write_target_list(${_vandrel_target_list})
add_test(NAME TargetIncludes.OnlyLinkedTargets
         COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/check_target_includes.py
                 ${_vandrel_target_list} ${PROJECT_SOURCE_DIR})
add_test(NAME TargetIncludes.CheckerFindsViolations
         COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/check_target_includes.py --self-test)
set_tests_properties(TargetIncludes.OnlyLinkedTargets TargetIncludes.CheckerFindsViolations
                     PROPERTIES TIMEOUT ${VANDREL_TEST_TIMEOUT})
