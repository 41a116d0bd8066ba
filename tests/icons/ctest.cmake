# The icon tests run the rendering tool on their own small sources.
target_compile_definitions(test_icons PRIVATE VORNIK_MKICONS="$<TARGET_FILE:vornik_mkicons>")
add_dependencies(test_icons vornik_mkicons)
