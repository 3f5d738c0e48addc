# Fills a manual page or the metadata with what zarvo-render says of the
# program, so that the tests and the program's constants are written out in
# one place (the C++ tables) and these files follow them:
#
#   cmake -DRENDER=zarvo-render -DIN=page.in -DOUT=page -DVERSION=0.1 -P fill_from_render.cmake
#
# Every line "name value..." of zarvo-render --list-constants becomes
# @ZARVO_<NAME>@ (upper case), and the tests give:
#   @ZARVO_LAST_TEST@        the last test's number
#   @ZARVO_LAST_LABEL@       its label
#   @ZARVO_PICTURE_NUMBERS@  the picture tests' numbers: "0, 1 or 2"
#   @ZARVO_TEST_LIST_TROFF@  a troff list: each test's number, label and kind
#   @ZARVO_TEST_LIST_TEXT@   the labels as a sentence: "A, B and C"
# @PROJECT_VERSION@ is VERSION.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${RENDER} --list-constants OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${RENDER} --list-constants failed: ${status}")
endif()
execute_process(COMMAND ${RENDER} --list-tests OUTPUT_VARIABLE labels RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${RENDER} --list-tests failed: ${status}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([a-z_0-9]+) (.*)$")
    string(TOUPPER "${CMAKE_MATCH_1}" name)
    set(ZARVO_${name} "${CMAKE_MATCH_2}")
  endif()
endforeach()
string(REPLACE " " ";" pictures "${ZARVO_PICTURE_TESTS}")
string(REPLACE " " ";" moving "${ZARVO_MOVING_TESTS}")

string(REGEX REPLACE "\n$" "" labels "${labels}")
string(REPLACE "\n" ";" labels "${labels}")
list(LENGTH labels count)
math(EXPR ZARVO_LAST_TEST "${count} - 1")
list(GET labels ${ZARVO_LAST_TEST} ZARVO_LAST_LABEL)

# "a, b or c" of a list.
function(spoken out joiner)
  set(text "")
  list(LENGTH ARGN n)
  set(k 0)
  foreach(item IN LISTS ARGN)
    math(EXPR k "${k} + 1")
    if(k EQUAL 1)
      set(text "${item}")
    elseif(k EQUAL n)
      set(text "${text} ${joiner} ${item}")
    else()
      set(text "${text}, ${item}")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
spoken(ZARVO_PICTURE_NUMBERS or ${pictures})
spoken(ZARVO_TEST_LIST_TEXT and ${labels})

set(ZARVO_TEST_LIST_TROFF "")
set(test 0)
foreach(label IN LISTS labels)
  if(test IN_LIST pictures)
    set(kind "a greyscale picture")
  elseif(test IN_LIST moving)
    set(kind "an animated pattern")
  else()
    set(kind "a pattern")
  endif()
  string(APPEND ZARVO_TEST_LIST_TROFF ".TP\n.B ${test}\n${label}: ${kind}\n")
  math(EXPR test "${test} + 1")
endforeach()
string(REGEX REPLACE "\n$" "" ZARVO_TEST_LIST_TROFF "${ZARVO_TEST_LIST_TROFF}")

set(PROJECT_VERSION "${VERSION}")
configure_file(${IN} ${OUT} @ONLY)
