# cmake -DSRC=<bundle folder> -DDST=<destination> -P CopyBundle.cmake
# A bundle folder may not exist yet in a fresh checkout of a module that ships no resources.
file(MAKE_DIRECTORY "${DST}")
if(EXISTS "${SRC}")
  file(COPY "${SRC}/" DESTINATION "${DST}")
endif()
