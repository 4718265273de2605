# Fixtures of the media kit's tests and benchmark, made at build time (never downloaded):
#   clip.mp4   a 1 s 160 × 90 test pattern with a sine AAC track, H.264, bit-exact
#   models/    the super-resolution test models (scripts/generate-test-models)
# Targets that read them depend on media_fixtures and get LUMARO_MEDIA_FIXTURES.
set(LUMARO_MEDIA_FIXTURES ${PROJECT_BINARY_DIR}/media-fixtures)
find_program(LUMARO_FFMPEG ffmpeg REQUIRED)
# Debian's own interpreter: it has python3-onnx where a user's pyenv one would not.
find_program(LUMARO_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(models luma-x2 rgb-x2 luma-1024-x2 dynamic-x2 vector resize-roi-empty resize-sizes ir9-x2
  conv-group0 convtranspose-rank0 conv-empty-bias)
list(TRANSFORM models PREPEND ${LUMARO_MEDIA_FIXTURES}/models/ OUTPUT_VARIABLE model_files)
list(TRANSFORM model_files APPEND .onnx)
add_custom_command(OUTPUT ${LUMARO_MEDIA_FIXTURES}/clip.mp4
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMARO_MEDIA_FIXTURES}
  COMMAND ${LUMARO_FFMPEG} -y -v error -f lavfi -i testsrc=duration=1:size=160x90:rate=25
    -f lavfi -i sine=frequency=440:duration=1 -map 0:v -map 1:a -c:v libx264 -preset ultrafast
    -pix_fmt yuv420p -threads 1 -c:a aac -shortest -map_metadata -1 -fflags +bitexact
    -flags:v +bitexact -flags:a +bitexact ${LUMARO_MEDIA_FIXTURES}/clip.mp4
  COMMENT "Making the media test clip" VERBATIM)
add_custom_command(OUTPUT ${model_files}
  COMMAND ${LUMARO_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/generate-test-models
    ${LUMARO_MEDIA_FIXTURES}/models
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/generate-test-models
  COMMENT "Making the super-resolution test models" VERBATIM)
add_custom_target(media_fixtures DEPENDS ${LUMARO_MEDIA_FIXTURES}/clip.mp4 ${model_files})

function(lumaro_use_media_fixtures target)
  add_dependencies(${target} media_fixtures)
  target_compile_definitions(${target} PRIVATE
    LUMARO_MEDIA_FIXTURES="${LUMARO_MEDIA_FIXTURES}")
endfunction()
