// The compiler-specific pieces of the program, in one place: a build with another compiler
// adapts this header and nothing else. GCC and Clang are supported.
#pragma once

#if !defined(__GNUC__)
#error                                                                                             \
    "taldevon is built with GCC or Clang (MinGW-w64 included); adapt common/Compiler.h for another compiler"
#endif

// Keeps a function out of line, so that the code of its caller is not copied around it.
#define TALDEVON_NOINLINE [[gnu::noinline]]

// The address the current function returns to: the place just after its call.
#define TALDEVON_RETURN_ADDRESS() __builtin_return_address(0)
