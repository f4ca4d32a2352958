# Helpers that keep the per-folder CMake files short: every subsystem folder is one
# static library built from all the sources in it and its concern folders, and every
# *Tests.cpp under tests/<folder> is one test executable labelled with its subsystem.

include(${CMAKE_CURRENT_LIST_DIR}/TavrinPrecompiledHeaders.cmake)

# tavrin_layer_include_dir(<folder> <variable>)
# Sources include headers by their path from src/ ("model/StudioProject.h"), so a library
# that were given src/ itself could include any layer, a higher one too. Each layer gets
# instead an include folder in the build tree that holds only a link named after its own
# folder, build/include/<name>/<folder> -> src/<folder>: a library sees its own headers
# and, through the PUBLIC include folders of what it links, those of the layers below it,
# and an include of any other layer fails to build. A link, not a copy, so edits count.
function(tavrin_layer_include_dir folder variable)
    string(REPLACE "/" "_" name "${folder}")
    set(root ${PROJECT_BINARY_DIR}/include/${name})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    set(${variable} ${root} PARENT_SCOPE)
endfunction()

# tavrin_subsystem_library(<folder> [DEPS <targets>...])
# Builds src/<folder>/**.cpp into the static library tavrin_<folder with / as _>. DEPS are
# what its code includes: the libraries of the lower layers and the outside libraries.
function(tavrin_subsystem_library folder)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    string(REPLACE "/" "_" name "${folder}")
    tavrin_layer_include_dir(${folder} include_dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
        ${PROJECT_SOURCE_DIR}/src/${folder}/*.h
        ${PROJECT_SOURCE_DIR}/src/${folder}/*.qrc)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|qrc)$")
    if(NOT sources)
        # A folder whose code has not been written yet still gives a target to link.
        add_library(tavrin_${name} INTERFACE)
        target_include_directories(tavrin_${name} INTERFACE ${include_dir})
        target_link_libraries(tavrin_${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    add_library(tavrin_${name} STATIC ${sources} ${headers})
    target_include_directories(tavrin_${name} PUBLIC ${include_dir})
    target_link_libraries(tavrin_${name} PUBLIC ${ARG_DEPS})
    tavrin_use_library_precompiled_header(tavrin_${name})
endfunction()

# tavrin_subsystem_tests(<folder> LABEL <label> DEPS <targets>...)
# Each tests/<folder>/*Tests.cpp becomes one executable; sources under
# tests/<folder>/support/ become a library other test folders may link as
# tavrin_<name>_testsupport.
function(tavrin_subsystem_tests folder)
    cmake_parse_arguments(ARG "" "LABEL" "DEPS" ${ARGN})
    string(REPLACE "/" "_" name "${folder}")
    file(GLOB support CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/tests/${folder}/support/*.cpp
        ${PROJECT_SOURCE_DIR}/tests/${folder}/support/*.h)
    # A lower folder's test support is linked only once that folder has some.
    set(deps "")
    foreach(dep ${ARG_DEPS})
        if(dep MATCHES "_testsupport$" AND NOT TARGET ${dep})
            continue()
        endif()
        list(APPEND deps ${dep})
    endforeach()
    if(support)
        add_library(tavrin_${name}_testsupport STATIC ${support})
        target_include_directories(tavrin_${name}_testsupport PUBLIC ${PROJECT_SOURCE_DIR}/tests)
        target_link_libraries(tavrin_${name}_testsupport PUBLIC ${deps})
        tavrin_use_test_precompiled_header(tavrin_${name}_testsupport SUPPORT)
        list(APPEND deps tavrin_${name}_testsupport)
    endif()
    file(GLOB_RECURSE test_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*Tests.cpp)
    foreach(test_file ${test_files})
        get_filename_component(test_name ${test_file} NAME_WE)
        add_executable(${test_name} ${test_file})
        # Test files declare no QObject types (those live in support/), so moc has nothing
        # to do for them.
        set_target_properties(${test_name} PROPERTIES AUTOMOC OFF)
        target_include_directories(${test_name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        # Fixture files are found from the source tree, wherever the test runs and however
        # the compiler spells __FILE__.
        if(EXISTS ${PROJECT_SOURCE_DIR}/tests/${folder}/fixtures)
            target_compile_definitions(${test_name} PRIVATE
                TAVRIN_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/${folder}/fixtures")
        endif()
        target_link_libraries(${test_name} PRIVATE ${deps} tavrin_testmain)
        tavrin_use_test_precompiled_header(${test_name})
        gtest_discover_tests(${test_name}
            PROPERTIES LABELS ${ARG_LABEL}
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
            DISCOVERY_TIMEOUT 60)
    endforeach()
endfunction()
