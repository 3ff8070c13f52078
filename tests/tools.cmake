# The workbook build tool and the shipped workbook sources.
add_subdirectory(tools)
