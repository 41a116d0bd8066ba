# The menu bar reader is checked against the designer loader itself.
target_link_libraries(test_platform PRIVATE Qt6::Widgets Qt6::UiTools)

# Windows fading in and out need a real display: a virtual X server of their own.
vornik_display_cases(platform_window_fades test_platform WindowFade.* 60)
