/* Linkage and export markers shared by every public header of the pscreen library. */
#ifndef PSCREEN_EXPORT_H
#define PSCREEN_EXPORT_H

#include <stdint.h>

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
#define PSCREEN_NORETURN [[noreturn]]
#else
#define PSCREEN_BEGIN_DECLS
#define PSCREEN_END_DECLS
#define PSCREEN_NORETURN _Noreturn
#endif

#endif
