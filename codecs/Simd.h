// Whether the hand-written SSE code is built: on x86 compilers that target SSE2 (every x86-64
// one), unless the build asks for plain C++ everywhere (cmake -DQUARVEL_SIMD=OFF defines
// QUARVEL_NO_SIMD). Every SSE path has a plain twin that gives the same bytes; the plain twins are
// always built, so the tests compare the two in one program.
#pragma once

#if defined(__SSE2__) && !defined(QUARVEL_NO_SIMD)
#define QUARVEL_SSE2 1
#else
#define QUARVEL_SSE2 0
#endif

// Which code a function that has both runs: plain C++, or the SSE code where it is built
// (elsewhere Simd runs the plain code).
enum class TCodePath { Plain, Simd };

// Whether TCodePath::Simd runs SSE code in this build.
constexpr bool SimdBuilt = QUARVEL_SSE2 != 0;
