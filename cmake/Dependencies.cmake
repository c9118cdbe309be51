# Libraries from Debian packages (scripts/setup.sh installs them).
find_package(OpenMP REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
find_path(LUA51_INCLUDE_DIR lua.h PATHS /usr/include/lua5.1 NO_DEFAULT_PATH)
find_library(LUA51_LIBRARY NAMES lua5.1 REQUIRED)
find_package(LAPACK REQUIRED)
find_package(BLAS REQUIRED)
# Ipopt solves local NLPs behind the reduced-gradient solver interface.
find_package(PkgConfig REQUIRED)
pkg_check_modules(IPOPT REQUIRED IMPORTED_TARGET ipopt)
add_compile_definitions(HAVE_CSTDDEF)
set(VARKO_DEP_INCLUDES ${LUA51_INCLUDE_DIR} ${ZLIB_INCLUDE_DIRS} ${IPOPT_INCLUDE_DIRS})
set(VARKO_DEP_LIBS PkgConfig::IPOPT ${LUA51_LIBRARY} ZLIB::ZLIB ${LAPACK_LIBRARIES} ${BLAS_LIBRARIES} Threads::Threads ${CMAKE_DL_LIBS} m)
