# A library's headers are included as "<layer>/<Header>.h", so every include says where it sits,
# and only through a library that is linked: the include root a library exposes holds nothing but
# a link named for its layer.
function(meterly_layer_headers target layer)
    set(root "${CMAKE_CURRENT_BINARY_DIR}/layer-include")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${layer}" SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${root}")
    else()
        target_include_directories(${target} PUBLIC "${root}")
    endif()
endfunction()
