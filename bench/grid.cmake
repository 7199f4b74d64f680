# bench_grid: the data grid over 100,000 and 1,000,000 rows (show, sort,
# typed filter, scrolling, memory) and typing in the visitor list window's
# filter row. Run by hand; not a test.
# Included from bench/CMakeLists.txt when the visitor area is part of the build.
add_executable(bench_grid ${CMAKE_CURRENT_LIST_DIR}/bench_grid.cpp)
target_link_libraries(bench_grid PRIVATE zt_visitors zt_widgets zt_data Qt6::Widgets)
target_compile_definitions(bench_grid PRIVATE ZT_SCHEMA_SOURCE_DIR="${ZT_SCHEMA_DIR}"
                                              ZT_PLACEHOLDER_JPEG="${CMAKE_SOURCE_DIR}/visitors/Resim_Yok.jpeg")
