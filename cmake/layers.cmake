# The layers of zarvo, made and checked from two tables kept in the top
# CMakeLists.txt:
#
#   ZARVO_LAYERS    "TARGET | LAYERS | FAMILIES", one row per library or
#                   program: the layers of ours it uses and the outside
#                   families it uses, each row naming only rows above it;
#   ZARVO_FAMILIES  "FAMILY | LIBRARIES | HEADERS", one row per outside
#                   family: the libraries that bring it and the names of
#                   its headers (patterns, as #include names them).
#
# zarvo_layer(TARGET) gives a target made just before by add_library or
# add_executable the links of its row. zarvo_check_layers(), called once
# after every folder, holds every target of the build to the tables and
# stops the configuration on what breaks them, naming both sides; it also
# writes what tests/layers_test.py reads to check every #include.

# The three fields of a table row, the lists split on spaces.
function(_zarvo_fields row first_var second_var third_var)
  string(REPLACE "|" ";" fields "${row}")
  list(LENGTH fields count)
  if(NOT count EQUAL 3)
    message(FATAL_ERROR "\"${row}\": a row of the layer tables has three fields, split by |")
  endif()
  set(out_vars ${first_var} ${second_var} ${third_var})
  foreach(i RANGE 2)
    list(GET fields ${i} field)
    list(GET out_vars ${i} out_var)
    string(STRIP "${field}" field)
    separate_arguments(field UNIX_COMMAND "${field}")
    set(${out_var} "${field}" PARENT_SCOPE)
  endforeach()
endfunction()

# The row of `target` in ZARVO_LAYERS: its layers and families, and
# whether it has one.
function(_zarvo_row_of target found_var layers_var families_var)
  foreach(row IN LISTS ZARVO_LAYERS)
    _zarvo_fields("${row}" name layers families)
    if(name STREQUAL target)
      set(${found_var} TRUE PARENT_SCOPE)
      set(${layers_var} "${layers}" PARENT_SCOPE)
      set(${families_var} "${families}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${found_var} FALSE PARENT_SCOPE)
  set(${layers_var} "" PARENT_SCOPE)
  set(${families_var} "" PARENT_SCOPE)
endfunction()

# The libraries of `family` in ZARVO_FAMILIES, and whether it has a row.
function(_zarvo_family_libraries family found_var libraries_var)
  foreach(row IN LISTS ZARVO_FAMILIES)
    _zarvo_fields("${row}" name libraries headers)
    if(name STREQUAL family)
      set(${found_var} TRUE PARENT_SCOPE)
      set(${libraries_var} "${libraries}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${found_var} FALSE PARENT_SCOPE)
  set(${libraries_var} "" PARENT_SCOPE)
endfunction()

function(_zarvo_problem text)
  set_property(GLOBAL APPEND PROPERTY ZARVO_LAYER_PROBLEMS "${text}")
endfunction()

# zarvo_layer(TARGET): links TARGET to zarvo_options (the build's flags and
# the include root), to the layers of its row and to the libraries of its
# families. A library passes its layers on (their headers are part of its
# own) and keeps its families' libraries to itself: no header of ours
# includes an outside header, and a target that includes one names the
# family in its own row.
function(zarvo_layer target)
  _zarvo_row_of(${target} found layers families)
  if(NOT found)
    _zarvo_problem("zarvo_layer(${target}): ${target} has no row in ZARVO_LAYERS")
    return()
  endif()
  set(libraries "")
  foreach(family IN LISTS families)
    _zarvo_family_libraries(${family} known family_libraries)
    list(APPEND libraries ${family_libraries})
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE zarvo_options ${layers} ${libraries})
  elseif(type STREQUAL "EXECUTABLE")
    target_link_libraries(${target} PRIVATE zarvo_options ${layers} ${libraries})
  else()
    target_link_libraries(${target} PUBLIC zarvo_options ${layers} PRIVATE ${libraries})
  endif()
endfunction()

# zarvo_unbuilt_layer(TARGET FILE...): a layer this build does not make
# (the page outside emscripten, the asset tool without SDL2_image), as a
# target that builds nothing and only holds its files, so that the layers
# test reads them against its row in every build all the same.
function(zarvo_unbuilt_layer target)
  add_custom_target(${target} SOURCES ${ARGN})
  set_property(TARGET ${target} PROPERTY ZARVO_UNBUILT TRUE)
endfunction()

# Every target made in `dir` and the folders below it.
function(_zarvo_targets_in dir out_var)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _zarvo_targets_in("${sub}" below)
    list(APPEND targets ${below})
  endforeach()
  set(${out_var} "${targets}" PARENT_SCOPE)
endfunction()

# What `target` links, as written: its own and its users' link items, a
# private item's $<LINK_ONLY:...> unwrapped, aliases of ours by the name of
# the target, and the markers of links made from another folder left out.
function(_zarvo_links_of target out_var)
  get_target_property(type ${target} TYPE)
  set(items "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(own ${target} LINK_LIBRARIES)
    if(own)
      list(APPEND items ${own})
    endif()
  endif()
  get_target_property(users ${target} INTERFACE_LINK_LIBRARIES)
  if(users)
    list(APPEND items ${users})
  endif()
  set(links "")
  foreach(item IN LISTS items)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item MATCHES "^::@")
      continue()
    endif()
    if(TARGET ${item})
      get_target_property(aliased ${item} ALIASED_TARGET)
      get_target_property(imported ${item} IMPORTED)
      if(aliased AND NOT imported)
        set(item ${aliased})
      endif()
    endif()
    list(APPEND links ${item})
  endforeach()
  list(REMOVE_DUPLICATES links)
  set(${out_var} "${links}" PARENT_SCOPE)
endfunction()

# Whether `library` is a target seen from the folder `dir`: a target of
# ours or a global one, or one imported there or in a folder above it
# (find_package in tests/ makes GTest's targets for tests/ alone).
function(_zarvo_found library dir found_var)
  if(TARGET ${library})
    set(${found_var} TRUE PARENT_SCOPE)
    return()
  endif()
  while(dir)
    get_property(imported DIRECTORY "${dir}" PROPERTY IMPORTED_TARGETS)
    if(library IN_LIST imported)
      set(${found_var} TRUE PARENT_SCOPE)
      return()
    endif()
    get_property(dir DIRECTORY "${dir}" PROPERTY PARENT_DIRECTORY)
  endwhile()
  set(${found_var} FALSE PARENT_SCOPE)
endfunction()

# The rows of the table point only up: a layer is built on layers above it.
function(_zarvo_check_table)
  set(names "")
  foreach(row IN LISTS ZARVO_FAMILIES)
    _zarvo_fields("${row}" family libraries headers)
    list(APPEND families_known ${family})
  endforeach()
  foreach(row IN LISTS ZARVO_LAYERS)
    _zarvo_fields("${row}" name layers families)
    list(APPEND names ${name})
  endforeach()
  set(above "")
  foreach(row IN LISTS ZARVO_LAYERS)
    _zarvo_fields("${row}" name layers families)
    foreach(layer IN LISTS layers)
      if(NOT layer IN_LIST names)
        _zarvo_problem("the row of ${name} names ${layer}, which has no row in ZARVO_LAYERS")
      elseif(NOT layer IN_LIST above)
        _zarvo_problem("the row of ${name} names ${layer}, which is not above it in ZARVO_LAYERS: a layer uses only the rows above its own")
      endif()
    endforeach()
    foreach(family IN LISTS families)
      if(NOT family IN_LIST families_known)
        _zarvo_problem("the row of ${name} names the family ${family}, which has no row in ZARVO_FAMILIES")
      endif()
    endforeach()
    list(APPEND above ${name})
  endforeach()
endfunction()

# A target with a row links exactly what its row allows, and reaches all of
# it: every layer it names is made by this build, every family's library
# found, and all of them linked.
function(_zarvo_check_row target layers families)
  _zarvo_links_of(${target} links)
  get_target_property(dir ${target} SOURCE_DIR)
  set(allowed zarvo_options ${layers})
  set(libraries "")
  foreach(family IN LISTS families)
    _zarvo_family_libraries(${family} known family_libraries)
    list(APPEND libraries ${family_libraries})
    foreach(library IN LISTS family_libraries)
      _zarvo_found(${library} "${dir}" found)
      if(NOT found)
        _zarvo_problem("the row of ${target} allows ${family}, whose library ${library} this build has not found")
      elseif(NOT library IN_LIST links)
        _zarvo_problem("the row of ${target} allows ${family}, but ${target} does not link ${library} (zarvo_layer(${target}) links it)")
      endif()
    endforeach()
  endforeach()
  list(APPEND allowed ${libraries})
  foreach(link IN LISTS links)
    if(NOT link IN_LIST allowed)
      _zarvo_problem("${target} links ${link}, which the row of ${target} in ZARVO_LAYERS does not allow")
    endif()
  endforeach()
  foreach(layer IN LISTS layers)
    _zarvo_row_of(${layer} has_row ignored ignored)
    if(NOT has_row)
      # The table's own check names it.
    elseif(NOT TARGET ${layer})
      _zarvo_problem("the row of ${target} allows ${layer}, which this build does not make: ${target} cannot reach it")
    elseif(NOT layer IN_LIST links)
      _zarvo_problem("the row of ${target} allows ${layer}, but ${target} does not link it (zarvo_layer(${target}) links it)")
    endif()
  endforeach()
endfunction()

# A test or benchmark has no row: it may use what it links, so it links
# only layers, other targets of the tests and benchmarks, and the libraries
# of families. Its layers and families as the layers test reads them.
function(_zarvo_check_test target layers_var families_var)
  _zarvo_links_of(${target} links)
  set(layers "")
  set(families "")
  foreach(link IN LISTS links)
    if(link STREQUAL "zarvo_options")
      continue()
    endif()
    set(family_of_link "")
    foreach(row IN LISTS ZARVO_FAMILIES)
      _zarvo_fields("${row}" family libraries headers)
      if(link IN_LIST libraries)
        set(family_of_link ${family})
      endif()
    endforeach()
    if(family_of_link)
      list(APPEND families ${family_of_link})
      continue()
    endif()
    set(ours FALSE)
    if(TARGET ${link})
      get_target_property(imported ${link} IMPORTED)
      if(NOT imported)
        set(ours TRUE)
      endif()
    endif()
    if(ours)
      list(APPEND layers ${link})
    else()
      _zarvo_problem("${target} links ${link}, which is neither a target of ours nor the library of a family in ZARVO_FAMILIES")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES families)
  set(${layers_var} "${layers}" PARENT_SCOPE)
  set(${families_var} "${families}" PARENT_SCOPE)
endfunction()

# zarvo_check_layers(OUTPUT FILE TESTS FOLDER...): every target of the
# build against the tables. Targets in the TESTS folders (and below) are
# tests and benchmarks; every other library or program has a row, but the
# helpers of the top folder (zarvo_options, zarvo_simd). Writes FILE for
# tests/layers_test.py, one line each:
#   family|FAMILY|HEADERS
#   layer|TARGET|LAYERS|FAMILIES|SOURCE_DIR|FILES   (every row; no folder
#                                                    or files if not made)
#   test|TARGET|LAYERS|FAMILIES|SOURCE_DIR|FILES
# and stops the configuration with every problem found.
function(zarvo_check_layers)
  cmake_parse_arguments(ARG "" "OUTPUT" "TESTS" ${ARGN})
  _zarvo_check_table()
  set(lines "")
  foreach(row IN LISTS ZARVO_FAMILIES)
    _zarvo_fields("${row}" family libraries headers)
    string(REPLACE ";" " " headers "${headers}")
    string(APPEND lines "family|${family}|${headers}\n")
  endforeach()

  foreach(row IN LISTS ZARVO_LAYERS)
    _zarvo_fields("${row}" name layers families)
    string(REPLACE ";" " " layer_words "${layers}")
    string(REPLACE ";" " " family_words "${families}")
    if(TARGET ${name})
      get_target_property(unbuilt ${name} ZARVO_UNBUILT)
      if(NOT unbuilt)
        _zarvo_check_row(${name} "${layers}" "${families}")
      endif()
      string(APPEND lines "layer|${name}|${layer_words}|${family_words}|"
             "$<TARGET_PROPERTY:${name},SOURCE_DIR>|$<TARGET_PROPERTY:${name},SOURCES>\n")
    else()
      string(APPEND lines "layer|${name}|${layer_words}|${family_words}||\n")
    endif()
  endforeach()

  _zarvo_targets_in("${CMAKE_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    _zarvo_row_of(${target} found layers families)
    if(found)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    get_target_property(dir ${target} SOURCE_DIR)
    set(test FALSE)
    foreach(folder IN LISTS ARG_TESTS)
      string(FIND "${dir}/" "${folder}/" at)
      if(at EQUAL 0)
        set(test TRUE)
      endif()
    endforeach()
    if(type STREQUAL "UTILITY")
      continue()
    elseif(test)
      _zarvo_check_test(${target} layers families)
      string(REPLACE ";" " " layer_words "${layers}")
      string(REPLACE ";" " " family_words "${families}")
      string(APPEND lines "test|${target}|${layer_words}|${family_words}|${dir}|"
             "$<TARGET_PROPERTY:${target},SOURCES>\n")
    elseif(NOT dir STREQUAL CMAKE_SOURCE_DIR)
      file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${dir}")
      _zarvo_problem("${target} (in ${folder}/) has no row in ZARVO_LAYERS")
    endif()
  endforeach()

  get_property(problems GLOBAL PROPERTY ZARVO_LAYER_PROBLEMS)
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The layers (ZARVO_LAYERS, cmake/layers.cmake):\n  ${text}")
  endif()
  file(GENERATE OUTPUT "${ARG_OUTPUT}" CONTENT "${lines}")
endfunction()
