# The display list and the frame-script runner live in the SWF display library.
list(APPEND libs brennicswf_display)
