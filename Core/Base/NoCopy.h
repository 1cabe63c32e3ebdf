#pragma once

namespace base
{
// Mix-in for objects with an identity of their own: no copies, no moves.
class NoCopy
{
public:
    NoCopy(const NoCopy&) = delete;
    NoCopy& operator=(const NoCopy&) = delete;

protected:
    NoCopy() = default;
    ~NoCopy() = default;
};
}
