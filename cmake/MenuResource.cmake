# The Win32 program's menu resource, written from the core's menu table, so
# that the menus stand in one place: core/Menus.h gives the menus' order,
# core/Menus.cpp their titles (menuTitles) and items (menuItems). The result
# is the MENU statement of resource IDR_MENU (102) for res/Quarnevix.rc, a
# pop-up for each menu in its order, with the context menu as the last.
#
#   WriteMenuResource(<output file>)
#
# Included from core/CMakeLists.txt. A line of the table that this step can't
# read, or a text it can't write exactly, stops the configuration.
function(WriteMenuResource output)
    set(header ${PROJECT_SOURCE_DIR}/core/Menus.h)
    set(table ${PROJECT_SOURCE_DIR}/core/Menus.cpp)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header} ${table})

    # The menus in their order: the members of MenuIndex before MenuCount.
    file(STRINGS ${header} index_lines REGEX "^    [A-Z][A-Za-z]*Menu,")
    set(menus)
    foreach(line IN LISTS index_lines)
        string(REGEX REPLACE "^    ([A-Za-z]+),.*$" "\\1" menu "${line}")
        list(APPEND menus ${menu})
    endforeach()
    list(LENGTH menus menu_count)

    # The titles, one for each menu.
    file(STRINGS ${table} title_lines REGEX "menuTitles\\[MenuCount\\] = {")
    string(REGEX MATCHALL "\"[^\"\\\\]*\"" titles "${title_lines}")
    list(LENGTH titles title_count)
    if(NOT title_count EQUAL menu_count)
        message(FATAL_ERROR "${table}: ${title_count} menu titles read for the ${menu_count} menus of ${header}")
    endif()

    # The items: { menu, "text" or nullptr, id or 0, tickable }.
    set(item_pattern "^    { ([A-Za-z]+), (\"[^\"\\\\]*\"|nullptr), (IDM_[A-Z]+|0), [01] },$")
    file(STRINGS ${table} item_lines REGEX "^    { [A-Za-z]+Menu,")
    foreach(line IN LISTS item_lines)
        if(NOT line MATCHES "${item_pattern}")
            message(FATAL_ERROR "${table}: a menu item this step can't read: ${line}")
        endif()
    endforeach()

    set(text "// The menu resource, from the menu table of core/Menus.cpp; written by\n")
    string(APPEND text "// cmake/MenuResource.cmake.\nIDR_MENU MENU\nBEGIN\n")
    set(position 0)
    foreach(menu IN LISTS menus)
        list(GET titles ${position} title)
        string(APPEND text "    POPUP ${title}\n    BEGIN\n")
        foreach(line IN LISTS item_lines)
            string(REGEX REPLACE "${item_pattern}" "\\1;\\2;\\3" item "${line}")
            list(GET item 0 item_menu)
            if(NOT item_menu STREQUAL menu)
                continue()
            endif()
            list(GET item 1 item_text)
            list(GET item 2 item_id)
            if(item_text STREQUAL "nullptr")
                string(APPEND text "        MENUITEM SEPARATOR\n")
            else()
                string(APPEND text "        MENUITEM ${item_text}, ${item_id}\n")
            endif()
        endforeach()
        string(APPEND text "    END\n")
        math(EXPR position "${position} + 1")
    endforeach()
    string(APPEND text "END\n")

    # The resource compiler reads the texts in the code page it runs in:
    # only printable ASCII goes across unchanged.
    if(NOT text MATCHES "^[\n -~]*$")
        message(FATAL_ERROR "${table}: a menu text holds a character beyond printable ASCII")
    endif()
    # Written only when it changes, so that an unchanged table compiles nothing again.
    file(WRITE ${output}.written "${text}")
    configure_file(${output}.written ${output} COPYONLY)
endfunction()
