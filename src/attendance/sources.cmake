list(APPEND JUVO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ModeloAcoes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegistroAtendimento.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UDMAtendimento.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VerificacaoCampos.cpp)
list(APPEND JUVO_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DigitacaoAtendimento.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorAcoes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaginasAtendimento.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UCadastroAtendimento.cpp)
