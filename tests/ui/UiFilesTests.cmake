# Tests of the editor's file side (settings, factory presets, names, folder-tree menus). Headless:
# components are made under a message manager, nothing is put on screen.
add_executable(ui_files_tests)
target_link_libraries(ui_files_tests PRIVATE ui_files test_support bv_juce_warnings GTest::gtest)
target_sources(ui_files_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/UiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/SettingsFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/FactoryPresetsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/UserNamesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menus/FolderTreeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menus/PravokOptionMenuTreeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menus/PravokPresetMenuTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menus/PravokIrMenuTest.cpp)
# The processor's header brings the amplifier models', written without sign-conversion checks.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/menus/PravokPresetMenuTest.cpp
    PROPERTIES COMPILE_OPTIONS "-Wno-sign-conversion")
gtest_discover_tests(ui_files_tests DISCOVERY_MODE PRE_TEST)
