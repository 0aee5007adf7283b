list(APPEND JUVO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/UDMConsistencia.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UConsistencia.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VerificacaoPendencia.cpp)
# The error report's layout is drawn by the report engine (QtGui).
list(APPEND JUVO_RELATORIO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/UQrConsistencia.cpp)
list(APPEND JUVO_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/UVerificarPendencia.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UFiltroConsistencia.cpp)
