# Run at install time: writes the desktop file and the D-Bus service file for the prefix actually
# installed to, and installs them. In: LUMARO_APP_ID, LUMARO_BINDIR, LUMARO_DATADIR (relative to
# the prefix), LUMARO_DATA (the templates' folder), LUMARO_OUT (a scratch folder).
set(program "${CMAKE_INSTALL_PREFIX}/${LUMARO_BINDIR}/lumaro")

# Both files split Exec at blanks. A path holding a blank or a character either format reserves
# goes in double quotes, with ", `, $ and \ escaped; the desktop file's own string escaping then
# doubles every backslash, and its field codes make % literal only as %%.
set(LUMARO_EXEC "${program}")
set(LUMARO_DBUS_EXEC "${program}")
if(program MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`%]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${program}")
  set(LUMARO_DBUS_EXEC "\"${quoted}\"")
  string(REPLACE "\\" "\\\\" desktop "${quoted}")
  string(REPLACE "%" "%%" desktop "${desktop}")
  set(LUMARO_EXEC "\"${desktop}\"")
endif()

configure_file("${LUMARO_DATA}/lumaro.desktop.in" "${LUMARO_OUT}/${LUMARO_APP_ID}.desktop" @ONLY)
configure_file("${LUMARO_DATA}/lumaro.service.in" "${LUMARO_OUT}/${LUMARO_APP_ID}.service" @ONLY)
file(INSTALL "${LUMARO_OUT}/${LUMARO_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_PREFIX}/${LUMARO_DATADIR}/applications")
file(INSTALL "${LUMARO_OUT}/${LUMARO_APP_ID}.service"
  DESTINATION "${CMAKE_INSTALL_PREFIX}/${LUMARO_DATADIR}/dbus-1/services")
