# Tests of the editor's file side (settings, factory presets, names, folder-tree menus). Headless:
# components are made under a message manager, nothing is put on screen.
add_executable(ui_files_tests)
target_link_libraries(ui_files_tests PRIVATE ui_files presetgen_table test_support bv_juce_warnings GTest::gtest)
target_sources(ui_files_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/UiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/SettingsFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/FactoryPresetsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/UserNamesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/ExternalOpenerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menus/FolderTreeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menus/PravokOptionMenuTreeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menus/PravokPresetMenuTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menus/PravokIrMenuTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../data/ui/presets/FactoryPresetFilesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../data/ui/presets/FactoryPresetLevelsTest.cpp
    ${CMAKE_SOURCE_DIR}/tools/render/GuitarSignal.cpp)
# The generated factory set and the table it comes from.
add_dependencies(ui_files_tests factory_presets)
target_compile_definitions(ui_files_tests PRIVATE
    BV_FACTORY_PRESET_DIR="${BV_FACTORY_PRESET_DIR}"
    BV_FACTORY_TABLE="${CMAKE_SOURCE_DIR}/data/ui/presets/FactoryPresets.txt")
gtest_discover_tests(ui_files_tests DISCOVERY_MODE PRE_TEST)

# cmake --install places the generated set where the editors look for it (staged under DESTDIR).
set(install_stage "${CMAKE_CURRENT_BINARY_DIR}/factory_install_stage")
add_test(NAME FactoryPresets.InstallPlacesTheSetUnderCommonData
    COMMAND sh -c "rm -rf \"$1\" && DESTDIR=\"$1\" \"$2\" --install \"$3\" --component factory_presets >/dev/null && cmp \"$1$4/Clean/A1 Glass Clean.pvsp\" \"$5/Clean/A1 Glass Clean.pvsp\" && test $(find \"$1$4\" -name '*.pvsp' | wc -l) -eq $(find \"$5\" -name '*.pvsp' | wc -l)"
        install-test "${install_stage}" "${CMAKE_COMMAND}" "${CMAKE_BINARY_DIR}"
        "${BV_COMMON_DATA_DIR}/Pravok/Default Presets/BrumvaleVistrel/Ver.1.0.0" "${BV_FACTORY_PRESET_DIR}")

# Tests of the overlays, browsers and pop-up menus: modal state and pop-up windows need a
# desktop, so each test runs under its own virtual X server (xvfb-run), one at a time.
add_executable(ui_overlay_tests)
target_link_libraries(ui_overlay_tests PRIVATE ui_files test_support bv_juce_warnings GTest::gtest ${CMAKE_DL_LIBS})
target_sources(ui_overlay_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/OverlayTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/overlays/OverlaysTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browsers/BrowsersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menus/MenuPopupTest.cpp)
set_property(TARGET ui_overlay_tests PROPERTY CROSSCOMPILING_EMULATOR xvfb-run -a)
gtest_discover_tests(ui_overlay_tests DISCOVERY_MODE PRE_TEST PROPERTIES RESOURCE_LOCK xvfb)
