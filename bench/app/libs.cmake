# The pack code and the windows of the mod manager.
if(TARGET quilmend_ui)
  list(APPEND libs quilmend_ui)
endif()
