# bench_export: "Excel'e Aktar" of 100,000 visits against the bare record
# writer. Run by hand; not a test.
# Included from bench/CMakeLists.txt when the visitor area is part of the build.
add_executable(bench_export ${CMAKE_CURRENT_LIST_DIR}/bench_export.cpp)
target_link_libraries(bench_export PRIVATE zt_visitors zt_reports zt_widgets zt_data Qt6::Widgets)
target_compile_definitions(bench_export PRIVATE ZT_SCHEMA_SOURCE_DIR="${ZT_SCHEMA_DIR}")
