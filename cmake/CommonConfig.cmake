# Every target links tarvik_common: it carries the language level, the warnings and Qt's safety macros.
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

add_library(tarvik_common INTERFACE)
target_compile_features(tarvik_common INTERFACE cxx_std_20)
target_compile_options(tarvik_common INTERFACE -Wall -Wextra)
target_compile_definitions(tarvik_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_KEYWORDS)

if(TARVIK_FUZZ)
    target_compile_options(tarvik_common INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                   -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(tarvik_common INTERFACE -fsanitize=address,undefined)
elseif(TARVIK_SANITIZE)
    target_compile_options(tarvik_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
    target_link_options(tarvik_common INTERFACE -fsanitize=address,undefined)
endif()
