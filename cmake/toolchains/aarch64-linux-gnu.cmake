# Cross build for 64-bit ARM (the phones' processor) with Debian's cross compiler. The arm64 libraries
# come from a sysroot folder (scripts/arm64.sh makes one), given as KA_ARM64_SYSROOT in the cache or
# the environment; programs built here run on the host under qemu's user-mode emulation.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT KA_ARM64_SYSROOT)
  set(KA_ARM64_SYSROOT "$ENV{KA_ARM64_SYSROOT}")
endif()
if(NOT IS_DIRECTORY "${KA_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")
  message(FATAL_ERROR "KA_ARM64_SYSROOT ('${KA_ARM64_SYSROOT}') is not an arm64 sysroot: run scripts/arm64.sh")
endif()
set(KA_ARM64_SYSROOT "${KA_ARM64_SYSROOT}" CACHE PATH "The arm64 sysroot the cross build compiles against")
# try_compile projects read this file again and need the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KA_ARM64_SYSROOT)

set(CMAKE_SYSROOT "${KA_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${KA_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${KA_ARM64_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${KA_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${KA_ARM64_SYSROOT}/usr/share/pkgconfig")

# Test discovery, the tests and the game run through the emulator, which finds the arm64 loader and
# libraries in the sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${KA_ARM64_SYSROOT}")
