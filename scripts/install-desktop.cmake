# Run at install: the desktop entry with the installed launcher's whole path in its Exec line, so that a desktop
# starts the program whether or not the prefix's bin folder is on its PATH. Set before it: VORNIK_DESKTOP_SOURCE
# (the entry), VORNIK_DESKTOP_DIR and VORNIK_LAUNCHER_DIR (the data and bin folders, relative to the prefix or
# whole), VORNIK_DESKTOP_SCRATCH (a folder of the build for the written entry).
foreach(dir VORNIK_DESKTOP_DIR VORNIK_LAUNCHER_DIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
set(launcher "${VORNIK_LAUNCHER_DIR}/vornik")
# The Exec key's own quoting: a path with a space or a reserved character goes in double quotes, with " ` $ and \
# escaped inside them; then the key's value escapes its backslashes once more, and a % is doubled.
set(argument "${launcher}")
if(argument MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" argument "${argument}")
  set(argument "\"${argument}\"")
  string(REPLACE "\\" "\\\\" argument "${argument}")
endif()
string(REPLACE "%" "%%" argument "${argument}")
file(READ "${VORNIK_DESKTOP_SOURCE}" entry)
string(FIND "${entry}" "\nExec=vornik %F\n" at)
if(at LESS 0)
  message(FATAL_ERROR "${VORNIK_DESKTOP_SOURCE} has no line \"Exec=vornik %F\"")
endif()
string(REPLACE "\nExec=vornik %F\n" "\nExec=${argument} %F\n" entry "${entry}")
file(WRITE "${VORNIK_DESKTOP_SCRATCH}/vornik.desktop" "${entry}")
file(INSTALL DESTINATION "${VORNIK_DESKTOP_DIR}" TYPE FILE FILES "${VORNIK_DESKTOP_SCRATCH}/vornik.desktop")
