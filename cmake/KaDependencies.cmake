# Third-party libraries, each wrapped in one target so modules link by name.
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
find_package(SDL2 REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Threads REQUIRED)

# Bullet's CONFIG package points at broken paths on Debian; module mode gives plain variables.
find_package(Bullet REQUIRED MODULE)
add_library(ka_bullet INTERFACE)
target_include_directories(ka_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(ka_bullet INTERFACE ${BULLET_LIBRARIES})

add_library(ka_stb INTERFACE)
# The headers of the system the build targets (a cross build's sysroot).
target_include_directories(ka_stb SYSTEM INTERFACE ${CMAKE_SYSROOT}/usr/include/stb)
