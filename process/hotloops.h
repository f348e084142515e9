// Hot rows are built for the wider vector units too where the processor has
// them (chosen when the program starts); every version computes the same
// integers. Sanitizer builds keep one version (the thread sanitizer is not
// ready when the versions are chosen at load), and so does clang, which
// cannot clone function templates.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define ORV_HOT __attribute__((target_clones("avx2", "default")))
#else
#define ORV_HOT
#endif
