# The editor's file side: locations, settings file, factory-preset installation, name rules, the
# folder-tree menus, the overlays and the file browsers. Built on the ui kit (pictures, buttons).
add_library(ui_files STATIC)
target_include_directories(ui_files PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(ui_files PUBLIC ui processor juce_modules PRIVATE bv_warnings bv_juce_warnings)
target_sources(ui_files PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/settings/Locations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/UserNames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/SafeFileWrite.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/SettingsFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/FactoryPresets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/ExternalOpener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menus/FolderTree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menus/PravokOptionMenuTree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menus/PravokPresetMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menus/PravokIrMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/overlays/OverlayModal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/overlays/PravokAlertComponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/overlays/PravokNewFolderComponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/overlays/PravokFileBrowser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/overlays/PravokSplashScreen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browsers/PravokIrBrowser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browsers/PravokOverwriteComponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browsers/PravokOverwriteComponent2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browsers/PravokPresetBrowser.cpp)
# The processor's header brings the amplifier models', written without sign-conversion checks.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/menus/PravokPresetMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browsers/PravokIrBrowser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browsers/PravokOverwriteComponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browsers/PravokPresetBrowser.cpp
    PROPERTIES COMPILE_OPTIONS "-Wno-sign-conversion")
