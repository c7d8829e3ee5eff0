# Runs one scenario in a fresh, empty working directory (the runner's player directory), so
# that player files of an earlier run never leak into this one.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${SIM}" "${SCRIPT}" WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mabeluta-sim ${SCRIPT} exited with ${status}")
endif()
