list(APPEND JUVO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ArquivoProducao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LeituraProducao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UDMExportacao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UDMImportacao.cpp)
list(APPEND JUVO_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/UExportarProducao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UImportarProducao.cpp)
