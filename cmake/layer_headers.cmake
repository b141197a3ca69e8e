# Layers see only what they link. A target's headers are reached through a folder of links of its
# own (build/layers/<target>/<prefix>/<name>.h, each a link to the source), never through the
# source root: gfx cannot include a framework header, the framework cannot include one of the
# application's, and only the device factory sees inside the backends.

# wt_layer_headers(<target> <PUBLIC|PRIVATE|INTERFACE> <prefix> <header>...): the headers become
# "<prefix>/<name>" to the target (and, when PUBLIC or INTERFACE, to whoever links it). A target
# may name both its published and its private headers, in one call each.
function(wt_layer_headers target scope prefix)
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  if(scope STREQUAL "PRIVATE")
    string(APPEND root ".private")
  endif()
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${prefix})
  foreach(header IN LISTS ARGN)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${prefix}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
