/* Linkage and export markers shared by every public header of the pscreen library. */
#ifndef PSCREEN_EXPORT_H
#define PSCREEN_EXPORT_H

#include <stdint.h>

/* The prefixed names are declared through the umbrella header, which renames the parts' names. */
#if defined(PSCREEN_PREFIXED) && !defined(PSCREEN_PREFIXED_BEGIN_H)
#error "PSCREEN_PREFIXED: include <pscreen.h>, not its parts, for the prefixed names"
#endif

/* Only declarations carrying PSCREEN_API leave the shared library; everything else is hidden. */
#if defined(_WIN32) || defined(__CYGWIN__)
#define PSCREEN_API
#elif defined(__GNUC__)
#define PSCREEN_API __attribute__((visibility("default")))
#else
#define PSCREEN_API
#endif

#ifdef __cplusplus
#define PSCREEN_BEGIN_DECLS extern "C" {
#define PSCREEN_END_DECLS }
#else
#define PSCREEN_BEGIN_DECLS
#define PSCREEN_END_DECLS
#endif

/* A function that does not return, in the spelling of the language being compiled: C99 has no
 * keyword for it (compilers warn at _Noreturn there) and C23 deprecates _Noreturn. */
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 202311L)
#define PSCREEN_NORETURN [[noreturn]]
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PSCREEN_NORETURN _Noreturn
#elif defined(__GNUC__)
#define PSCREEN_NORETURN __attribute__((noreturn))
#else
#define PSCREEN_NORETURN
#endif

#endif
