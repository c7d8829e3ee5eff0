# Writes the Debian package's maintainer scripts for one shared game directory and its group into
# MAINTAINER_SCRIPTS_DIR. Included when configuring, for the package; the tests run it with
# cmake -P and a directory and group of their own.
include(${CMAKE_CURRENT_LIST_DIR}/shell-quote.cmake)
foreach(required MAINTAINER_SCRIPTS_DIR MABELUTA_SHARED_DIR MABELUTA_SHARED_GROUP)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "maintainer-scripts.cmake needs ${required}")
  endif()
endforeach()
shell_quote(MABELUTA_SCRIPT_SHARED_DIR "${MABELUTA_SHARED_DIR}")
shell_quote(MABELUTA_SCRIPT_SHARED_GROUP "${MABELUTA_SHARED_GROUP}")
foreach(script postinst postrm)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/${script}.in ${MAINTAINER_SCRIPTS_DIR}/${script}
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
      WORLD_EXECUTE)
endforeach()
