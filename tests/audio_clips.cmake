# The core tests read the placeholder clips that the build makes.
if(TARGET test_core AND TARGET audio_clips)
  add_dependencies(test_core audio_clips)
endif()
