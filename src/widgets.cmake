# All windows in one library: the menu shows the pages, start-up shows the login dialog.
# Each area keeps its windows in its own widgets/ folder.
set(ORVIX_WIDGET_DIRS core device pages/barcode pages/other)
set(ORVIX_WIDGET_SOURCES)
set(ORVIX_WIDGET_INCLUDES)
foreach(dir ${ORVIX_WIDGET_DIRS})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_LIST_DIR}/${dir}/widgets/*.h ${CMAKE_CURRENT_LIST_DIR}/${dir}/widgets/*.cpp)
    list(APPEND ORVIX_WIDGET_SOURCES ${sources})
    list(APPEND ORVIX_WIDGET_INCLUDES ${CMAKE_CURRENT_LIST_DIR}/${dir}/widgets)
endforeach()

add_library(orvix_widgets STATIC ${ORVIX_WIDGET_SOURCES} ${CMAKE_SOURCE_DIR}/resources/resources.qrc)
target_include_directories(orvix_widgets PUBLIC ${ORVIX_WIDGET_INCLUDES})
target_link_libraries(orvix_widgets PUBLIC orvix_core orvix_device orvix_platform_widgets
    Qt6::Widgets Qt6::PrintSupport)
