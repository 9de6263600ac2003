# A Darwin target for configuring only, on a system that is not macOS: the host's clang stands in
# for Apple's compilers and is never run on the project's sources.
set(CMAKE_SYSTEM_NAME Darwin)
# Darwin 24 is macOS 15, the runner's system.
set(CMAKE_SYSTEM_VERSION 24.0)
find_program(STANDIN_CLANGXX clang++ REQUIRED)
set(CMAKE_CXX_COMPILER ${STANDIN_CLANGXX})
set(CMAKE_OBJCXX_COMPILER ${STANDIN_CLANGXX})
set(CMAKE_CXX_COMPILER_WORKS TRUE)
set(CMAKE_OBJCXX_COMPILER_WORKS TRUE)
