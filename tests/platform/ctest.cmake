# The menu bar reader is checked against the designer loader itself.
target_link_libraries(test_platform PRIVATE Qt6::Widgets Qt6::UiTools)
