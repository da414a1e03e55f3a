# Windows only: the version resource of both programs, the installation
# layout (the programs beside Qt's libraries, plug-ins and Portuguese
# translations, as Qt's deployment lays them out) and the installer, NSIS
# through CPack.

configure_file(${CMAKE_CURRENT_LIST_DIR}/tcmpa.rc.in ${CMAKE_CURRENT_BINARY_DIR}/tcmpa.rc @ONLY)
foreach(programa tcmpa tcmpa-cli)
  target_sources(${programa} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/tcmpa.rc)
endforeach()

install(TARGETS tcmpa tcmpa-cli RUNTIME DESTINATION .)

# Qt's libraries and the plug-ins a widgets program loads on Windows.
get_target_property(QT_CORE_DLL Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(QT_BIN_DIR "${QT_CORE_DLL}" DIRECTORY)
get_filename_component(QT_PREFIX "${QT_BIN_DIR}" DIRECTORY)
foreach(modulo Core Gui Widgets PrintSupport)
  install(FILES "${QT_BIN_DIR}/Qt6${modulo}.dll" DESTINATION .)
endforeach()
install(FILES "${QT_PREFIX}/plugins/platforms/qwindows.dll" DESTINATION platforms)
install(DIRECTORY "${QT_PREFIX}/plugins/styles" "${QT_PREFIX}/plugins/imageformats"
        DESTINATION . OPTIONAL FILES_MATCHING PATTERN "*.dll")

# The compiler's run-time libraries, when built with MinGW-w64.
set(TCMPA_RUNTIME_MINGW "" CACHE STRING "Folders holding the MinGW-w64 run-time DLLs")
if(TCMPA_RUNTIME_MINGW)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    find_file(TCMPA_${dll} ${dll} PATHS ${TCMPA_RUNTIME_MINGW} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    install(FILES ${TCMPA_${dll}} DESTINATION .)
  endforeach()
endif()

# Qt's own texts in Portuguese: the file CarregaTraducoesQt looks for first.
set(TCMPA_TRADUCAO_QT "${QT_PREFIX}/translations/qtbase_pt_BR.qm" CACHE FILEPATH
    "Qt's pt_BR translation (qtbase_pt_BR.qm), installed as translations/qt_pt_BR.qm")
if(EXISTS "${TCMPA_TRADUCAO_QT}")
  install(FILES "${TCMPA_TRADUCAO_QT}" DESTINATION translations RENAME qt_pt_BR.qm)
else()
  message(WARNING "Sem ${TCMPA_TRADUCAO_QT}: o Qt falará inglês nos diálogos.")
endif()

# The 64-bit Firebird client and its companions, when a folder of Firebird's
# Windows kit (or the client scripts/windows/prepara-firebird.sh builds) is
# given: installed beside the programs, where the default DLL=fbclient.dll
# finds it before the 32-bit one the accounting suite may keep in its own
# folder; its licence texts go with it, into licencas\ and onto the
# installer's licence page.
set(TCMPA_FIREBIRD_KIT "" CACHE PATH "Folder of Firebird's 64-bit Windows kit (fbclient.dll)")
set(TCMPA_LICENCAS "")
if(TCMPA_FIREBIRD_KIT)
  install(FILES "${TCMPA_FIREBIRD_KIT}/fbclient.dll" DESTINATION .)
  install(FILES "${TCMPA_FIREBIRD_KIT}/firebird.msg" DESTINATION . OPTIONAL)
  install(DIRECTORY "${TCMPA_FIREBIRD_KIT}/" DESTINATION . OPTIONAL
          FILES_MATCHING PATTERN "icu*.dll" PATTERN "msvcp*.dll" PATTERN "vcruntime*.dll")
  install(DIRECTORY "${TCMPA_FIREBIRD_KIT}/intl" "${TCMPA_FIREBIRD_KIT}/plugins" DESTINATION . OPTIONAL)
  file(GLOB TCMPA_LICENCAS "${TCMPA_FIREBIRD_KIT}/*Licen[sc]e*.txt" "${TCMPA_FIREBIRD_KIT}/*LICENSE*.txt"
       "${TCMPA_FIREBIRD_KIT}/doc/*License.txt")
  if(NOT TCMPA_LICENCAS)
    message(FATAL_ERROR "Sem os textos de licença do cliente Firebird em ${TCMPA_FIREBIRD_KIT}.")
  endif()
  install(FILES ${TCMPA_LICENCAS} DESTINATION licencas)
endif()

# The installer's licence page: the terms of what it carries of others, and
# no page at all when it carries nothing under terms of its own.
if(TCMPA_LICENCAS)
  set(TCMPA_PAGINA_LICENCA "${CMAKE_CURRENT_BINARY_DIR}/licencas.txt")
  string(ASCII 239 187 191 bom)   # UTF-8, as the Unicode installer reads it
  file(WRITE "${TCMPA_PAGINA_LICENCA}"
       "${bom}Este instalador leva o cliente do Firebird (fbclient.dll, firebird.msg), "
       "distribuído nos termos a seguir. Os mesmos textos ficam na pasta licencas da instalação.\r\n")
  foreach(licenca ${TCMPA_LICENCAS})
    get_filename_component(nome "${licenca}" NAME)
    file(READ "${licenca}" texto)
    file(APPEND "${TCMPA_PAGINA_LICENCA}" "\r\n===== ${nome} =====\r\n\r\n${texto}")
  endforeach()
  set(CPACK_RESOURCE_FILE_LICENSE "${TCMPA_PAGINA_LICENCA}")
  set(CPACK_NSIS_LICENSE_PAGE "!define COM_LICENCA")
else()
  set(CPACK_NSIS_LICENSE_PAGE "; sem página de licença")
endif()

# CPack's NSIS installer, from the template beside this file (Portuguese
# pages, shortcuts to the program where it is installed).
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME "TCM-PA")
set(CPACK_PACKAGE_VENDOR "Quorvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TCM-PA: arquivos e-Contas do TCM-PA")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "TCMPA")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "TCM-PA")
set(CPACK_NSIS_DISPLAY_NAME "TCM-PA ${PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "TCM-PA")
set(CPACK_NSIS_INSTALLED_ICON_NAME "tcmpa.exe")
set(CPACK_NSIS_UNINSTALL_NAME "Uninstall")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
include(CPack)
