// Small macros shared by every engine source.
#ifndef VEXA_PLATFORM_VXPLATFORMMACROS_H
#define VEXA_PLATFORM_VXPLATFORMMACROS_H

#define NS_VX_BEGIN namespace vexa {
#define NS_VX_END }
#define USING_NS_VX using namespace vexa

// The engine's assertion is compiled out: invariants are not enforced at run time.
#define VXAssert(cond, msg) ((void)0)

// Casts to void so a parameter kept for the signature raises no unused warning.
#define VX_UNUSED_PARAM(unusedparam) (void)(unusedparam)
// Only usable inside a loop or do-while(0) block, which it leaves.
#define VX_BREAK_IF(cond) \
    if (cond) break

// The do-while(0) makes each macro one statement, so it works after an unbraced if; nulling makes
// a repeated delete a no-op.
#define VX_SAFE_DELETE(p) \
    do {                  \
        delete (p);       \
        (p) = nullptr;    \
    } while (0)
#define VX_SAFE_DELETE_ARRAY(p) \
    do {                        \
        delete[] (p);           \
        (p) = nullptr;          \
    } while (0)
#define VX_SAFE_FREE(p)    \
    do {                   \
        if (p) {           \
            free(p);       \
            (p) = nullptr; \
        }                  \
    } while (0)
// Unlike VX_SAFE_RELEASE_NULL, this leaves the pointer set, still pointing at the released object.
#define VX_SAFE_RELEASE(p) \
    do {                   \
        if (p) {           \
            (p)->release();\
        }                  \
    } while (0)
#define VX_SAFE_RELEASE_NULL(p) \
    do {                        \
        if (p) {                \
            (p)->release();     \
            (p) = nullptr;      \
        }                       \
    } while (0)
#define VX_SAFE_RETAIN(p) \
    do {                  \
        if (p) {          \
            (p)->retain();\
        }                 \
    } while (0)

#endif  // VEXA_PLATFORM_VXPLATFORMMACROS_H
