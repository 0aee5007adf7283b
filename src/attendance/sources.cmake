list(APPEND JUVO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ModeloAcoes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegistroAtendimento.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UDMAtendimento.cpp)
list(APPEND JUVO_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PaginasAtendimento.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UCadastroAtendimento.cpp)
