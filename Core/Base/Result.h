#pragma once

// The result of every fallible engine operation. A caller that receives a
// non-zero result returns it unchanged at once; none may be dropped silently
// (a deliberate discard is a (void) cast with a comment saying why).
enum class [[nodiscard]] LWResultEnum : int
{
    Ok = 0,
    Error = 1,
};

inline bool Failed(LWResultEnum r) { return r != LWResultEnum::Ok; }
