list(APPEND JUVO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Gestor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Profissionais.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UDMPaciente.cpp)
list(APPEND JUVO_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/UCadastroGestor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UCadastroPaciente.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UCadastroProfissional.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UFrmLocalizaPaciente.cpp)
