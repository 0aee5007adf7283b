# The report engine draws with QtGui only: it is shared by the windows and
# by juvo-cli, which writes reports as PDF files.
list(APPEND JUVO_RELATORIO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Relatorio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportacaoAtendimentos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UQrAtendimento.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UQrEspelhoAtendimento.cpp)
# The selection of the attendance listing and mirror.
list(APPEND JUVO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/UDMRelatorio.cpp)
list(APPEND JUVO_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/UPadraoRelatorio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UFiltroAtendimento.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UFiltroEspelhoAtendimento.cpp)
