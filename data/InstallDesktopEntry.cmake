# Runs at install time: fills the program's path into the desktop entry and installs it.
# Set before inclusion: TAVRIN_ENTRY_TEMPLATE, TAVRIN_ENTRY_FILE (where the filled entry is
# written), TAVRIN_ENTRY_BINDIR and TAVRIN_ENTRY_DATADIR (relative to the prefix, or absolute).
cmake_path(ABSOLUTE_PATH TAVRIN_ENTRY_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
    OUTPUT_VARIABLE bindir)
cmake_path(ABSOLUTE_PATH TAVRIN_ENTRY_DATADIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
    OUTPUT_VARIABLE datadir)

# An Exec argument in double quotes takes a backslash before \ " ` and $, writes % as %%, and
# the entry's string escaping then doubles every backslash; so a prefix with spaces or such
# characters still names the program.
set(program "${bindir}/tavrin")
string(REPLACE "\\" "\\\\" program "${program}")
foreach(reserved "\"" "`" "$")
    string(REPLACE "${reserved}" "\\${reserved}" program "${program}")
endforeach()
string(REPLACE "%" "%%" program "${program}")
string(REPLACE "\\" "\\\\" program "${program}")
set(TAVRIN_EXEC "\"${program}\"")

configure_file("${TAVRIN_ENTRY_TEMPLATE}" "${TAVRIN_ENTRY_FILE}" @ONLY)
file(INSTALL "${TAVRIN_ENTRY_FILE}" DESTINATION "${datadir}/applications")
