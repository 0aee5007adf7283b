# The report engine draws with QtGui only: it is shared by the windows and
# by juvo-cli, which writes reports as PDF files.
list(APPEND JUVO_RELATORIO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Relatorio.cpp)
list(APPEND JUVO_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/UPadraoRelatorio.cpp)
