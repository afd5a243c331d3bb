# The folders of the product, lowest first. A file may include from its own folder and from folders
# listed before it, never from one listed after it. A nested folder (platform/vxcore/routedialog) is
# its own entry. tests/, bench/, fuzz/ and examples/ stand above all of them and are not checked.
#
#   cmake -DSOURCE_DIR=<source root> -P cmake/CheckLayers.cmake
#
# Fails, naming each include that reaches up, when a folder includes from a higher one.
set(DEVODI2_LAYERS
    platform/memory
    platform/text
    platform/fileapi
    platform/vxcore
    platform/voredo
    platform/labelservice
    platform/langmgr
    platform/vxcore/routedialog
    platform/gridctl
    include/devodi2
    registry
    tagfile
    dialogbase
    listrules
    manager
    browser
    module
    apps/hostsession
    apps/tagctl
    apps/taghost
)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "CheckLayers: pass -DSOURCE_DIR=<source root>")
endif()

# The index in DEVODI2_LAYERS of the deepest folder holding `path` (relative to the source root), or -1.
function(devodi2_layer_of path result)
    set(best -1)
    set(bestLength 0)
    set(index 0)
    foreach(layer IN LISTS DEVODI2_LAYERS)
        string(LENGTH "${layer}" length)
        string(FIND "${path}" "${layer}/" position)
        if(position EQUAL 0 AND length GREATER bestLength)
            set(best ${index})
            set(bestLength ${length})
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    set(${result} ${best} PARENT_SCOPE)
endfunction()

set(files "")
foreach(layer IN LISTS DEVODI2_LAYERS)
    file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
    list(APPEND files ${found})
endforeach()
list(REMOVE_DUPLICATES files)

set(violations "")
foreach(file IN LISTS files)
    devodi2_layer_of(${file} own)
    get_filename_component(folder ${file} DIRECTORY)
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">].*$" "\\1;\\2" parts "${line}")
        list(GET parts 0 quote)
        list(GET parts 1 name)
        # Resolved as the compiler does: a quoted name beside the including file first, then the
        # source root and include/ (the include folders every target has). Anything else is a
        # system or third-party header.
        set(target "")
        if(quote STREQUAL "\"" AND EXISTS ${SOURCE_DIR}/${folder}/${name})
            cmake_path(SET target NORMALIZE "${folder}/${name}")
        elseif(EXISTS ${SOURCE_DIR}/${name})
            cmake_path(SET target NORMALIZE "${name}")
        elseif(EXISTS ${SOURCE_DIR}/include/${name})
            cmake_path(SET target NORMALIZE "include/${name}")
        endif()
        if(target STREQUAL "")
            continue()
        endif()
        devodi2_layer_of(${target} reached)
        if(reached GREATER own OR (reached EQUAL -1 AND NOT own EQUAL -1))
            list(APPEND violations "${file} includes ${target}")
        endif()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "A folder includes from a higher one (order: cmake/CheckLayers.cmake):\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "CheckLayers: ${count} files, no include reaches a higher folder")
