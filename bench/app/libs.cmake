# The pack code of the mod manager lives in its core library.
if(TARGET quilmend_core)
  list(APPEND libs quilmend_core)
endif()
