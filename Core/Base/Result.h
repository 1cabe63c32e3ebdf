#pragma once

// The result of every fallible engine operation. A caller that receives a
// non-zero result returns it unchanged at once.
enum class LWResultEnum : int
{
    Ok = 0,
    Error = 1,
};

inline bool Failed(LWResultEnum r) { return r != LWResultEnum::Ok; }
