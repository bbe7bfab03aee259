# Writes kirumsg's help text: its overview, then the --help of every command
# that the overview names, so new commands are taken in as they come.
# Usage: cmake -DKIRUMSG=<kirumsg> -DOUTPUT=<file> -P help_text.cmake
cmake_minimum_required(VERSION 3.25)

function(help out)
  execute_process(COMMAND ${KIRUMSG} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "kirumsg ${ARGN} failed (${status})")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

help(overview --help)
set(all "${overview}")
string(REGEX MATCHALL "kirumsg [a-z][a-z-]*" commands "${overview}")
list(REMOVE_DUPLICATES commands)
foreach(command IN LISTS commands)
  string(REPLACE "kirumsg " "" command "${command}")
  help(text ${command} --help)
  string(APPEND all "\n${text}")
endforeach()
file(WRITE ${OUTPUT} "${all}")
