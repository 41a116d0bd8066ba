# The menu bar reader is checked against the designer loader itself.
target_link_libraries(test_platform PRIVATE Qt6::Widgets Qt6::UiTools)
# The clipboard's owner is set by another client of the display, on a connection of its own.
target_link_libraries(test_platform PRIVATE PkgConfig::XCB)

# Windows fading in and out, the clipboard's owner and the display's hold need a real display: a virtual X server of their own.
vornik_display_cases(platform_window_fades test_platform WindowFade.* 60)
vornik_display_cases(platform_clipboard_owner test_platform ClipboardOwner.* 60)
vornik_display_cases(platform_display_hold test_platform DisplayHold.* 60)
